#pragma once
// The silent abort: an exception that unwinds the current command back to the
// event loop, where it is swallowed without any further message.

#include <exception>

class EAbort : public std::exception {};

[[noreturn]] void Abort();

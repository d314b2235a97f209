#pragma once
// The JSON of info and diff: keys in the order they are set.

#include <nlohmann/json.hpp>

#include <vector>

#include "ImageInspection.h"

using TJson = nlohmann::ordered_json;

// [{"offset": N, "length": N}, ...], in the order of Ranges.
TJson JsonRanges(const std::vector<TByteRange>& Ranges);

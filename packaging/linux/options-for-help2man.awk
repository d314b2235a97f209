# Passes on the "Options:" block of a program's --help and nothing else: the
# manual pages take their options from the program, so that they list every
# option the program has, and the rest of each page from its include file.
/^Options:$/ { in_options = 1 }
in_options && /^$/ { exit }
in_options { print }

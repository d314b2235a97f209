# help2man takes the synopsis from "Usage: PROGRAM ARGUMENTS", further forms
# on lines beginning "  or:  PROGRAM"; tarnwick-cli lists its forms indented
# below a bare "Usage:". This reshapes that block and passes all else on.
/^Usage:$/ { in_usage = 1; first = 1; next }
in_usage && /^  +[^ ]/ {
    sub(/^ +/, "")
    print (first ? "Usage: " : "  or:  ") $0
    first = 0
    next
}
{ in_usage = 0; print }

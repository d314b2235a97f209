# bash completion for tarnwick-cli: commands, options, firmware kinds, file forms, and
# file names by the extension each argument expects (directories always).

# Offers directories and the files that match any of the given patterns.
_tarnwick_cli_files()
{
    local cur=$1 pattern
    shift
    compopt -o filenames 2>/dev/null
    local IFS=$'\n'
    COMPREPLY=($(compgen -d -- "$cur"))
    for pattern in "$@"; do
        COMPREPLY+=($(compgen -f -X "!$pattern" -- "$cur"))
    done
}

_tarnwick_cli()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    local commands='sre2bin bin2sre detect info verify diff'
    local options='--kind -k --ignore-format --verify --form --brief --json
                   --verbose -v --quiet -q --help -h --version -V'
    local kinds='auto unknown j5 j6 j7 z5 z7 full'
    # The names S-record files go by, in either case.
    local sre=('*.[sS][rR][eE]' '*.[sS][rR][eE][cC]' '*.[sS]19' '*.[sS]28' '*.[sS]37' '*.[mM][oO][tT]')
    local bin='*.[bB][iI][nN]'
    local forms='sre bin'
    COMPREPLY=()

    # "--kind=j" arrives as the words "--kind", "=" and "j".
    if [[ ($prev == --kind || $prev == -k) && $cur != -* ]] ||
        [[ $prev == = && ${COMP_WORDS[COMP_CWORD - 2]} == --kind ]]; then
        [[ $cur == = ]] && cur=
        COMPREPLY=($(compgen -W "$kinds" -- "$cur"))
        return
    fi
    if [[ $prev == --form && $cur != -* ]] ||
        [[ $prev == = && ${COMP_WORDS[COMP_CWORD - 2]} == --form ]]; then
        [[ $cur == = ]] && cur=
        COMPREPLY=($(compgen -W "$forms" -- "$cur"))
        return
    fi
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi

    # The command is the first word that is neither an option nor a kind;
    # "-" alone is an operand, standard input or output.
    local i command= position=0
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
            --kind | -k | --form)
                ((i++))
                [[ ${COMP_WORDS[i]} == = ]] && ((i++))
                ;;
            -?*) ;;
            *)
                if [[ -z $command ]]; then
                    command=${COMP_WORDS[i]}
                else
                    ((position++))
                fi
                ;;
        esac
    done

    case $command:$position in
        :0) COMPREPLY=($(compgen -W "$commands" -- "$cur")) ;;
        sre2bin:0 | bin2sre:1) _tarnwick_cli_files "$cur" "${sre[@]}" ;;
        sre2bin:1 | bin2sre:0) _tarnwick_cli_files "$cur" "$bin" ;;
        detect:0 | info:* | verify:0 | diff:[01]) _tarnwick_cli_files "$cur" "${sre[@]}" "$bin" ;;
    esac
} &&
    complete -F _tarnwick_cli tarnwick-cli

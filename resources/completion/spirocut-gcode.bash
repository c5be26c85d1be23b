# bash completion for spirocut-gcode: its options, the settings keys after --set (read from
# the program's own --help, so the list never differs from the program's), the fits, file
# names where an option takes a file, and after --tool the cutters of the tool library that
# --tools names on the line.

_spirocut_gcode() {
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD - 1]}
    case $prev in
        --settings | --holes)
            COMPREPLY=($(compgen -f -- "$cur"))
            return
            ;;
        --output | --holes | --tools)
            COMPREPLY=($(compgen -f -- "$cur"))
            return
            ;;
        --tool)
            local i library=
            for ((i = 1; i < COMP_CWORD; i++)); do
                if [[ ${COMP_WORDS[i]} == --tools ]]; then
                    library=${COMP_WORDS[i + 1]}
                fi
            done
            library=${library/#\~/$HOME}
            [[ -r $library ]] || return
            local names
            names=$(sed -n 's/^[[:blank:]]*\[[Tt]ool[[:blank:]]\{1,\}\(.*[^[:blank:]]\)[[:blank:]]*\][[:blank:]]*$/\1/p' "$library")
            local IFS=$'\n'
            COMPREPLY=($(compgen -W "$names" -- "$cur"))
            # A name with blanks in it stays one word.
            COMPREPLY=("${COMPREPLY[@]// /\\ }")
            return
            ;;
        --fit)
            COMPREPLY=($(compgen -W "0 1 2 3" -- "$cur"))
            return
            ;;
        --set)
            local keys
            keys=$("${COMP_WORDS[0]}" --help 2>/dev/null |
                sed -n '/^Settings keys/,$ s/^  \[[A-Za-z]*\] \([A-Za-z0-9. ]*[A-Za-z0-9.]\) (default.*/\1=/p')
            local IFS=$'\n'
            COMPREPLY=($(compgen -W "$keys" -- "$cur"))
            # A key with a blank in it ("Use G90.1") stays one word.
            COMPREPLY=("${COMPREPLY[@]// /\\ }")
            compopt -o nospace 2>/dev/null
            return
            ;;
        --decimal-separator | --size | --thread)
            return
            ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "--settings --fit --decimal-separator --output --set --size
            --thread --holes --strict --check --tools --tool --help --version" -- "$cur"))
    fi
}
complete -F _spirocut_gcode spirocut-gcode

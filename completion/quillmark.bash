# bash completion for quillmark                            -*- shell-script -*-
#
# Completes the commands, their options and the values those take, figure
# names after --figures (also after a comma), figure and input names after
# --sort and --where, company files (*.qmk and folders; the first word too,
# a file to open) and import's files. All of it is asked of the
# program itself: the commands from
# 'quillmark help', a command's options, their values and its operands from
# 'quillmark help COMMAND', the figure names from 'quillmark figures --names'
# and the input names from 'quillmark figures --inputs'; so the completion is
# always that of the program installed.

# The option lines of a help text: "  -f, --format FORMAT  text|csv|json ...".
_quillmark_option_lines() {
    "$1" help ${2:+"$2"} 2>/dev/null | grep -E -- '^ +(-[A-Za-z0-9], )?--[a-z]'
}

_quillmark() {
    local program=${COMP_WORDS[0]}
    # Typed as ~/bin/quillmark, the word still has its tilde: bash expands
    # it only when it runs the command.
    [[ $program == \~/* ]] && program=$HOME/${program#\~/}
    local cur=${COMP_WORDS[COMP_CWORD]} prev=''
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    # bash splits "--format=cs" at the "=": "--format" "=" "cs".
    if [[ $cur == = ]]; then
        cur=''
    elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    fi
    COMPREPLY=()

    # The command is the first word after the program that is no option.
    local command='' i
    for ((i = 1; i < COMP_CWORD; i++)); do
        if [[ ${COMP_WORDS[i]} != -* && ${COMP_WORDS[i]} != = ]]; then
            command=${COMP_WORDS[i]}
            break
        fi
    done

    local commands
    commands=$("$program" help 2>/dev/null |
        sed -n 's/^\(usage:\)\{0,1\} *quillmark \([a-z][a-z-]*\).*/\2/p')
    # The first word is a command, or a company file for the full-screen
    # program to open (folders too, once the word holds a "/").
    if [[ -z $command && $cur != -* ]]; then
        [[ $cur == */* ]] && compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur"
            compgen -f -X '!*.qmk' -- "$cur"
            [[ $cur == */* ]] && compgen -d -- "$cur")
        return
    fi
    local options
    options=$(_quillmark_option_lines "$program" "$command")

    # The value of an option: its line names it in capitals (FILE, LIST, N)
    # and lists its choices as "a|b|c".
    if [[ $prev == -* ]]; then
        local line value
        line=$(grep -E -- "(^| )${prev}[ ,]" <<<"$options" | head -n 1)
        value=$(sed -n \
            's/^ *\(-[A-Za-z0-9], \)\{0,1\}--[a-z-]* \(\[-\]\)\{0,1\}\([A-Z][A-Z.]*\).*/\3/p' \
            <<<"$line")
        if [[ -n $value ]]; then
            case $value in
                LIST | NAME | EXPR)
                    # A list after its last comma; a descending sort after its minus.
                    # A screen (NAME, EXPR) takes the input figures too.
                    local before='' names
                    [[ $cur == *,* ]] && before=${cur%,*},
                    [[ $value == NAME && $cur == -* ]] && before=-
                    names=$("$program" figures --names 2>/dev/null)
                    [[ $value != LIST ]] && names+=$'\n'$("$program" figures --inputs 2>/dev/null)
                    mapfile -t COMPREPLY < <(compgen -P "$before" -W "$names" -- "${cur#"$before"}")
                    ;;
                FILE)
                    compopt -o filenames 2>/dev/null
                    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
                    ;;
                *)
                    local choices
                    choices=$(grep -oE '[a-z]+(\|[a-z]+)+' <<<"$line" | head -n 1)
                    mapfile -t COMPREPLY < <(compgen -W "${choices//|/ }" -- "$cur")
                    ;;
            esac
            return
        fi
    fi

    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$(sed -n \
            's/^ *\(-[A-Za-z0-9], \)\{0,1\}\(--[a-z][a-z-]*\).*/\2/p' <<<"$options")" -- "$cur")
        return
    fi
    # The operands, as the command's usage line names them.
    local usage
    usage=$("$program" help "$command" 2>/dev/null | head -n 1)
    if [[ $usage == *FILE.qmk* ]]; then
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -f -X '!*.qmk' -- "$cur"; compgen -d -- "$cur")
    elif [[ $usage == *' FILE...'* ]]; then
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    elif [[ $usage == *COMMAND* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur")
    fi
}

complete -F _quillmark quillmark

#!/usr/bin/env bash
# Calls the otx completion function as bash would on TAB and checks what it
# offers. Usage: completion_test.sh <completion file>
set -u
source "$1" || exit 1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch params.json other.JSON notes.txt
mkdir sub

failures=0
# complete "<command line up to the cursor>" -> the sorted offers, one line
complete_line() {
    COMP_LINE=$1
    read -ra COMP_WORDS <<<"$1"
    [[ $1 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_POINT=${#1}
    COMPREPLY=()
    _otx otx "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}
expect() {
    local got
    got=$(complete_line "$1")
    if [[ $got != "$2" ]]; then
        echo "FAIL: '$1' offered [$got], expected [$2]"
        failures=$((failures + 1))
    fi
}

expect "otx " "backup convert install preflight restore upgrade wizard"
expect "otx preflight " "params.json sub"
expect "otx in" "install"
expect "otx install " "params.json sub"
expect "otx --dry-run upgrade p" "params.json"
expect "otx -b user=admin install " "params.json sub"
expect "otx install params.json " ""
expect "otx wizard " ""
expect "otx --dr" "--dry-run"
expect "otx -b " "password= port= private-key= sudo-password= user="
expect "otx install --pre" "--preflight"
expect "otx install --ignore-preflight-errors=Ss" "--ignore-preflight-errors=SshAuth --ignore-preflight-errors=SshPort"
expect "otx preflight --ignore-preflight-errors=Clock,D" \
    "--ignore-preflight-errors=Clock,DnsAltNames --ignore-preflight-errors=Clock,DnsForward --ignore-preflight-errors=Clock,DnsReverse"
expect "otx install params.json --sarvik-arg u" "user="
expect "otx -b=p" "-b=password= -b=port= -b=private-key="

if ((failures)); then exit 1; fi
echo "completion: all cases passed"

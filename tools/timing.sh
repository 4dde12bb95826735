# Shared by the comparison scripts (sourced): timing of whole processes and medians.

# Wall, then CPU (user + system) seconds of a command, its output discarded; its errors go to
# $WORK/err.
measure() {
    local TIMEFORMAT='%R %U %S'
    { time "$@" > /dev/null 2> "$WORK/err"; } 2>&1 | awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }'
}

# The median of the numbers on standard input, one a line.
median() {
    sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

#!/bin/sh
# Stand-in for the collector program of SMA Bluetooth plants: writes energy files into the
# export folder as the real program does, or misbehaves on demand.
# Arguments: MODE EXPORT_FOLDER FIRST_DAY(yyyymmdd) [ARGUMENTS...]
mode=$1
export_dir=$2
first_day=$3
case "$mode" in
write)
    for i in 0 1 2; do
        day=$(date -d "$first_day + $i day" +%Y%m%d)
        printf 'Date;E-Total\n%s 12:00;%d\n' "$day" "$i" >"$export_dir/Maison-$day.csv"
        echo "Export $day"
    done
    echo "Export completed"
    ;;
copy)
    # The files of the folder given as fourth argument become the export.
    cp "$4"/*.csv "$export_dir"/
    echo "Export completed"
    ;;
arguments)
    shift 3
    for argument in "$@"; do
        printf '%s\n' "$argument"
    done
    echo "completed"
    ;;
hang)
    echo "Connexion Bluetooth ..."
    exec sleep 60
    ;;
fail)
    echo "Bluetooth connection failed"
    exit 3
    ;;
silent) ;;
flood)
    yes "bavard" | head -c 2000000
    echo "completed"
    ;;
esac

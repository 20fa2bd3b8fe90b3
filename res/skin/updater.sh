#!/bin/sh
# The stand-in updater of the default package. The real updater belongs to the operator and is
# outside this program; this one only records how it was asked, so that the update path can be
# followed: it appends its arguments ("/url:ADDRESS /size:BYTES") as one line to Updater.log
# beside itself, and ends.
folder=$(dirname "$0")
printf '%s\n' "$*" >>"$folder/Updater.log"
exit 0

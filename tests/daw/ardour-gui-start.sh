# The start the checks in Ardour's GUI share (sourced with the script's own arguments, after
# setting $check_name): the script again on a virtual X display of 1600 x 1000 when there is none,
# then what they use (ardour-common.sh, ardour-gui-common.sh and editor-on-screen.sh), `fail`
# with Ardour's log, and a throw-away HOME. Sets $here, their folder.
here="$(cd "$(dirname "$0")" && pwd)"

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$@"
fi

source "$here/ardour-common.sh"
source "$here/ardour-gui-common.sh"
source "$here/editor-on-screen.sh"
fail () {
  echo "$check_name: $*" >&2
  ardour_log_excerpt
  exit 1
}
isolate_home

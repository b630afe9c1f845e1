#!/usr/bin/env bash
# Checks the layering that linking alone does not catch:
#  - views libraries (*/views/) include nothing from the shell's top level (the main window,
#    login dialog, start-up); they reach the shell only through shell/widgets, shell/forms and
#    shell/bridge, which sit below them;
#  - core libraries include no QtWidgets header and do not link QtWidgets.
# Prints each offending line and exits 1 when there is one.
set -uo pipefail
cd "${1:-$(dirname "$0")/..}"

status=0
report() {
  echo "layering: $1"
  status=1
}

# Headers that live in shell/ itself (not in its sub-libraries).
shell_headers=$(cd shell && ls -- *.h 2>/dev/null | tr '\n' ' ')

views_files=$(find . -path './build*' -prune -o -path '*/views/*' \
  \( -name '*.h' -o -name '*.cpp' \) -print)
for f in $views_files; do
  while IFS= read -r line; do
    [ -n "$line" ] || continue
    header=$(sed -E 's/.*[<"]([^">]*)[">].*/\1/' <<<"${line#*:}")
    case "$header" in
      *shell/widgets/* | *shell/forms/* | *shell/bridge/*) continue ;;
      *shell/*) report "$f:$line (views must not include the shell)"; continue ;;
    esac
    base=${header##*/}
    for h in $shell_headers; do
      [ "$base" = "$h" ] && report "$f:$line (views must not include the shell)"
    done
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include' "$f")
done

core_dirs="platform session terminals tasks media admin shell/bridge"
widget_headers='QtWidgets|QWidget|QDialog|QApplication|QMainWindow|QLabel|QPushButton|QLineEdit|QTableWidget|QMessageBox|QAbstractButton'
for d in $core_dirs; do
  [ -d "$d" ] || continue
  files=$(find "$d" -path '*/views' -prune -o \( -name '*.h' -o -name '*.cpp' \) -print)
  for f in $files; do
    grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*<(${widget_headers})[>/]" "$f" |
      while IFS= read -r line; do echo "layering: $f:$line (core code without QtWidgets)"; done |
      grep . && status=1
  done
  for c in $(find "$d" -path '*/views' -prune -o -name CMakeLists.txt -print); do
    if grep -n 'Qt5::Widgets' "$c"; then
      report "$c links Qt5::Widgets (core library)"
    fi
  done
done

exit $status

#!/usr/bin/env bash
# The module's sin, cos and exp against the native C library's, over every
# argument the rules pass and the rows the drawing truncates them to: the
# same program built natively and for the module prints the same digests.
#   math.sh NATIVE_MATH_DIGESTS MODULE_DIR
set -euo pipefail
. "$(dirname "$0")/skip_without_module.sh"
native=$1 module=$2
skip_without_module "$module"
diff <("$native") <(node "$module/math-digests.js")
echo "web_math: the module's numbers are the native ones"

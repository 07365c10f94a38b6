#!/usr/bin/env bash
# The promotion page's road in the program, with the addresses tools/run.sh
# gives it (tools/sim-addresses.sh) on a port other than 8090: signs in as the
# demo boss, opens 店铺管理 → 返券活动 → 推广到微官网; the preview shows the
# promotion switch and the published page. The switch is turned off and on
# again. "编辑" opens the page editor: its header picture and rule icon come
# from the simulator's mobile site; "添加图片或文字" → "添加文字" adds a text
# block through the text editor, "添加图片" a picture block through the file
# chooser; "保存" publishes them through the audit notice. Passes when the
# simulator's stored page is the one before with the two blocks after it and
# the preview, back on top, shows the stamp of a page under review. With an
# argument, screenshots (PNG) go into that folder.
exec "$(dirname "$0")/xvfb-signin-check.sh" --promotion "$@"

#!/usr/bin/env bash
# Signs in as the demo boss, opens the order list, finds an order being eaten
# through the order search and touches its "打印厨房单" button: with no
# kitchen printer that opens the printer settings. There it opens the
# receipt printer, scans, connects the simulated printer 58mm-Printer-1,
# opens the kitchen printer, connects 58mm-Printer-2, and opens the printer
# test (the order detail with the sample order). Passes when both rows read
# "已连接", and the printer test's two buttons printed the kitchen ticket on
# 58mm-Printer-2 and the receipt on 58mm-Printer-1 (their saved tickets);
# with an argument, screenshots go there, and the tickets the
# simulated printers saved are copied there too.
exec "$(dirname "$0")/xvfb-signin-check.sh" --printers "$@"

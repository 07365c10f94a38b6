# Sourced by tools/xvfb-signin-check.sh --printers, with the order list open.
click 187 93           # the search field of the order list
sleep 1.5
click 190 42           # the search screen's field
xdotool type --delay 60 3
xdotool key --window "$WID" Return
sleep 2
shot 7-search-result
click 255 267          # 打印厨房单 of 大厅 - 3: no kitchen printer, so the printer settings open
sleep 1.5
shot 8-printer-settings
click 187 140          # 小票打印机
sleep 1.5
shot 9-receipt-printer
click 187 166          # 连接打印机
sleep 3
shot 10-scan
click 187 130          # the first printer found
sleep 2.5
shot 11-receipt-connected
click 15 42            # back to the printer settings
sleep 1.5
click 187 204          # 厨房单打印机
sleep 1.5
shot 12-kitchen-printer
click 187 166          # 连接其他打印机 (the receipt printer serves this role too by now)
sleep 3
shot 13-scan
click 187 261          # the second printer found, below the paired one
sleep 2.5
click 15 42
sleep 1.5
shot 14-printer-settings-connected
click 187 386          # the test-print button
sleep 2
shot 15-printer-test
# Both printers were connected and remembered for their roles.
defaults="$MERCHANT_DATA_DIR/user-defaults.cbor"
if ! alive || ! grep -q 58mm-Printer-1 "$defaults" || ! grep -q 58mm-Printer-2 "$defaults"; then
  echo "FAIL: the two simulated printers were not connected from the printer settings"
  exit 1
fi
# The sample order's two tickets: the kitchen ticket on the kitchen printer
# (58mm-Printer-2) and the receipt on the receipt printer (58mm-Printer-1).
click 94 642           # 打印厨房单 in the bottom bar
sleep 2
click 281 642          # 打印小票
sleep 4                # a printer ends its job 2 s after the last byte
shot 16-printer-test-printed
tickets="$MERCHANT_DATA_DIR/printer-tickets"
if ! alive || ! ls "$tickets"/58mm-Printer-1/ticket-*.png >/dev/null 2>&1 \
    || ! ls "$tickets"/58mm-Printer-2/ticket-*.png >/dev/null 2>&1; then
  echo "FAIL: the printer test did not print a ticket on both simulated printers"
  exit 1
fi
if ! grep -q "点菜单" "$tickets"/58mm-Printer-2/ticket-*.txt || ! grep -q "消费单" "$tickets"/58mm-Printer-1/ticket-*.txt; then
  echo "FAIL: the kitchen printer did not get the kitchen ticket, or the receipt printer the receipt"
  exit 1
fi
if [ -n "$SHOTS" ] && [ -d "$MERCHANT_DATA_DIR/printer-tickets" ]; then
  cp -r "$MERCHANT_DATA_DIR/printer-tickets" "$SHOTS/"
fi
echo "PASS: the printer settings opened from the order search's kitchen-ticket button, both simulated printers were connected, and the printer test printed its kitchen ticket and receipt on them"

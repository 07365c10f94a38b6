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
if [ -n "$SHOTS" ] && [ -d "$MERCHANT_DATA_DIR/printer-tickets" ]; then
  cp -r "$MERCHANT_DATA_DIR/printer-tickets" "$SHOTS/"
fi
echo "PASS: the printer settings opened from the order search's kitchen-ticket button, both simulated printers were connected, and the printer test opened"

# The program's addresses for a store simulator (sourced by tools/run.sh and
# the walks that run the program as it does). Every address setting of the
# build (Platform/Foundation/BuildSettings.h) points at the simulator, each at
# what the simulator serves there (tools/store-sim/README.md): the web host
# and service root at its root, the mobile site (the stores' QR codes, the
# promotion page and its pictures) at /m/, dish pictures at /pictures/, the
# update check at /lookup and the push channel at its own port.
#
#   sim_addresses http://127.0.0.1:PORT
sim_addresses() { # base address of the simulator
  local base=${1%/}
  export MERCHANT_STORE_SIM="$base"
  export MERCHANT_WEB_HOST="$base"
  export MERCHANT_SERVICE_ROOT="$base/"
  export MERCHANT_MOBILE_SITE_HOST="$base/m/"
  export MERCHANT_APP_STORE_LOOKUP="$base/lookup?id=1000000000"
  export MERCHANT_PICTURE_ROOT="$base/pictures/"
  export MERCHANT_PUSH_SERVICE="${base#http://}"
}

# The settings of BuildSettings.h that are no addresses; every other one must
# be set by sim_addresses.
SIM_ADDRESSES_NOT_ADDRESSES="MERCHANT_HOTLINE MERCHANT_CRASH_REPORT_KEY MERCHANT_BLUETOOTH MERCHANT_SIMULATED_PRINTERS MERCHANT_MAX_REPLY_BYTES"

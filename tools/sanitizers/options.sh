# Sourced from the checkout's root by the scripts that run the sanitizer
# build's tests (tools/test-sanitize.sh, tools/test-repeat.sh --sanitize):
# leaks and stack use after return detected, the first finding fails its test.
# Freed memory is kept by the allocator rather than given back to the system
# every few seconds and faulted in again (a sixth fewer page faults, a tenth
# less system time for the order tests; what is detected is the same).
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:allocator_release_to_os_interval_ms=-1"
export LSAN_OPTIONS="suppressions=$PWD/tools/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

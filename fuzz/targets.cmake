# The fuzz targets: one per reader of outside input.  Each links the library
# it exercises.

ringcheck_fuzz_target(message_display LIBS zunk_module)

ringcheck_fuzz_target(modem_reply LIBS zunkx_core zunkx_testing)
ringcheck_fuzz_target(dialer_arguments LIBS zunkx_core)

ringcheck_fuzz_target(settings_ini LIBS bbs_host_config)
ringcheck_fuzz_target(users_ini LIBS bbs_host_board)

# DOOR.SYS: the door's reading and write-back.
ringcheck_fuzz_target(door_sys LIBS bbs_host_dropfiles)

# DOOR32.SYS: the door's reading, and the MODUSER.DAT it writes.
ringcheck_fuzz_target(door32_sys LIBS bbs_host_records)

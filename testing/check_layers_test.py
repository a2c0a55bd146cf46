#!/usr/bin/python3
"""The layer check reports every wrong edge, naming it, and passes a sound tree."""
import pathlib
import subprocess
import sys
import tempfile

CHECKER = pathlib.Path(__file__).with_name("check_layers.py")

SOUND = {
    "runtime/value.h": "",
    "platform/ini/ini_file.cpp": '#include "runtime/value.h"\n',
    "platform/base/boxes.cpp": '#include "platform/ini/ini_file.h"\n',
    "settings/store/store.cpp": '#include "platform/base/boxes.h"\n#include <vector>\n',
    "driver/link/port.cpp": '#include "settings/store/store.h"\n',
    "driver/link/port_test.cpp": '#include "testing/link_fixture.h"\n',
    "tools/kasa/host.cpp": '#include "driver/link/port.h"\n#include "register/exports.h"\n',
    "testing/link_fixture.h": '#include "tools/fpsim/fpsim_fixture.h"\n',
    "register/start_benchmark.cpp": '#include "tools/fpsim/fpsim_fixture.h"\n',
    "platform/tables/files/file_io.h": '#include "runtime/status.h"\n',
    "platform/tables/dbf/table.h": '#include "platform/tables/files/file_io.h"\n',
    "platform/tables/ntx/ntx_file.cpp": '#include "platform/tables/files/file_io.h"\n',
    "platform/tables/dbf/table_test.cpp": '#include "platform/tables/tables_fixture.h"\n',
    "platform/tables/work_area.h": '#include "platform/tables/dbf/table.h"\n#include "platform/tables/ntx/ntx_file.h"\n',
}

WRONG = {
    "runtime/folders.cpp": ('#include "settings/store/store.h"\n',
                            "runtime/folders.cpp -> settings/store/store.h (runtime is below settings)"),
    "platform/ini/ini_file.h": ('  #  include "platform/ui/front_end.h"\n',
                                "platform/ini/ini_file.h -> platform/ui/front_end.h "
                                "(platform/ini does not use platform/ui)"),
    "driver/articles/list.cpp": ('#include "register/tables/article_table.h"\n',
                                 "driver/articles/list.cpp -> register/tables/article_table.h "
                                 "(driver and register meet only through exports called by name)"),
    "settings/store/loader.cpp": ('#include "testing/process_state.h"\n',
                                  "settings/store/loader.cpp -> testing/process_state.h "
                                  "(production code does not use testing/)"),
    "settings/store/kasa_dbf_test.cpp": ('#include "driver/link/comport_settings.h"\n',
                                         "settings/store/kasa_dbf_test.cpp -> driver/link/comport_settings.h "
                                         "(settings is below driver)"),
    "platform/tables/files/file_lock.cpp": ('#include "platform/tables/dbf/table.h"\n',
                                            "platform/tables/files/file_lock.cpp -> platform/tables/dbf/table.h "
                                            "(platform/tables/files is below platform/tables/dbf)"),
    "platform/tables/ntx/ntx_locking.cpp": ('#include "platform/tables/dbf/table.h"\n',
                                            "platform/tables/ntx/ntx_locking.cpp -> platform/tables/dbf/table.h "
                                            "(platform/tables/ntx and platform/tables/dbf do not use each other)"),
    "platform/tables/dbf/table.cpp": ('#include "platform/tables/work_area.h"\n',
                                      "platform/tables/dbf/table.cpp -> platform/tables/work_area.h "
                                      "(platform/tables/dbf is below the top of platform/tables)"),
}


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            path = pathlib.Path(root, name)
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        done = subprocess.run([sys.executable, str(CHECKER), root], capture_output=True, text=True)
        return done.returncode, done.stdout.splitlines()


def main():
    failures = []
    status, lines = run(SOUND)
    if status != 0 or lines != ["0 include(s) against the layer order"]:
        failures.append(f"a sound tree was refused: {status} {lines}")
    for name, (text, expected) in WRONG.items():
        status, lines = run({**SOUND, name: text})
        if status != 1 or lines != [expected, "1 include(s) against the layer order"]:
            failures.append(f"{name}: expected {expected!r}, got {status} {lines}")
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

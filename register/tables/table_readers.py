#!/usr/bin/python3
"""Reads register tables with the independent readers, for the tests.

  table_readers.py layout TABLE.DBF        one line per field: NAME TYPE LENGTH DECIMALS,
                                           then "RECORDS n DELETED m" (python3-dbfread)
  table_readers.py rows TABLE.DBF F1,F2    one line per live record: the raw bytes of the
                                           fields joined by "|" (python3-dbfread)
  table_readers.py key INDEX.NTX           the key expression as stored in the index
                                           header, then the key length
"""
import sys

import dbfread


def layout(path):
    table = dbfread.DBF(path, raw=True)
    for f in table.fields:
        print(f.name, f.type, f.length, f.decimal_count)
    print('RECORDS', len(table), 'DELETED', len(table.deleted))


def rows(path, names):
    table = dbfread.DBF(path, raw=True)
    out = sys.stdout.buffer
    for record in table:
        out.write(b'|'.join(record[n] for n in names.split(',')) + b'\n')


def key(path):
    with open(path, 'rb') as f:
        header = f.read(1024)
    sys.stdout.buffer.write(header[22:278].split(b'\0')[0] + b'\n')
    print(int.from_bytes(header[14:16], 'little'))


if __name__ == '__main__':
    mode = sys.argv[1]
    if mode == 'layout':
        layout(sys.argv[2])
    elif mode == 'rows':
        rows(sys.argv[2], sys.argv[3])
    elif mode == 'key':
        key(sys.argv[2])
    else:
        sys.exit('unknown mode ' + mode)

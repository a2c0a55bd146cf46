#!/usr/bin/python3
"""Prints a DBF table as python3-dbfread reads it, for the tests
   (testing/table_reader.h reads the output).
   usage: dbfread_dump.py [--stored] TABLE.DBF
   Output (bytes in Windows-1250), one line per field, then one per record:
     FIELD<TAB>name<TAB>type<TAB>length<TAB>decimals
     flag<TAB>value<TAB>value...     flag "*" deleted, " " live
   Values: C right-trimmed text, N with the field's decimals, D as YYYYMMDD or
   empty, L as T/F; with --stored, every value is the field's bytes as the
   record stores them. Record order and the deleted flags come from dbfread's
   two lists (live and deleted) merged in file order."""
import sys
import dbfread


def text(field, value):
    if value is None:
        return ''
    if field.type == 'N':
        return '%.*f' % (field.decimal_count, value)
    if field.type == 'D':
        return value.strftime('%Y%m%d')
    if field.type == 'L':
        return 'T' if value else 'F'
    return value


def main(path, stored):
    table = dbfread.DBF(path, encoding='cp1250', char_decode_errors='strict', raw=stored)
    out = sys.stdout.buffer
    for f in table.fields:
        out.write(('FIELD\t%s\t%s\t%d\t%d\n' % (f.name, f.type, f.length, f.decimal_count)).encode('cp1250'))
    live, dead = iter(table), iter(table.deleted)
    with open(path, 'rb') as fh:
        head = fh.read(32)
        count = int.from_bytes(head[4:8], 'little')
        header_len = int.from_bytes(head[8:10], 'little')
        record_len = int.from_bytes(head[10:12], 'little')
        flags = []
        for i in range(count):
            fh.seek(header_len + i * record_len)
            flags.append(fh.read(1))
    for flag in flags:
        record = next(dead) if flag == b'*' else next(live)
        if stored:
            values = [record[f.name] for f in table.fields]
        else:
            values = [text(f, record[f.name]).encode('cp1250') for f in table.fields]
        out.write(('*' if flag == b'*' else ' ').encode() + b'\t' + b'\t'.join(values) + b'\n')
    # Both lists must be used up exactly.
    for rest in (live, dead):
        if next(rest, None) is not None:
            sys.exit('dbfread holds more records than the flags say')


if __name__ == '__main__':
    args = sys.argv[1:]
    main(args[-1], '--stored' in args[:-1])

#!/usr/bin/env bash
# Creates an accounting database and loads the schema and any extra scripts:
#   db/create_accounting_db.sh /path/ZUVO2012.FDB [tests/data/fixtures/tiny.sql ...]
# A local path uses the embedded engine; an existing file is replaced.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
db="$1"; shift
user="${ISC_USER:-KVTZUVO8}"
password="${ISC_PASSWORD:-wobl}"
rm -f "$db"
{
    echo "SET NAMES UTF8;"
    echo "SET SQL DIALECT 3;"
    echo "CREATE DATABASE '$db' USER '$user' PASSWORD '$password' PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1252;"
    echo "SET BAIL ON;"
    echo "INPUT '$here/accounting_schema.sql';"
    echo "COMMIT;"
    for f in "$@"; do
        echo "INPUT '$(cd "$(dirname "$f")" && pwd)/$(basename "$f")';"
        echo "COMMIT;"
    done
    echo "EXECUTE PROCEDURE ATUALIZA_ESTATISTICAS;"
    echo "COMMIT;"
} | isql-fb -q -b

"""The client's configuration tables as the server reads them: every child of the root is one record,
attributes read by name."""
import logging
import os
import xml.etree.ElementTree as ET

log = logging.getLogger("heroserver.tables")

TABLE_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "resources", "config")


def rows(name, table_dir=TABLE_DIR):
    path = os.path.join(table_dir, name)
    try:
        return list(ET.parse(path).getroot())
    except (OSError, ET.ParseError) as e:
        log.warning("table %s not read: %s", name, e)
        return []


def u32(element, key):
    """An unsigned attribute; a missing, empty or bad one is 0."""
    try:
        return int(element.get(key, "0") or "0") & 0xFFFFFFFF
    except ValueError:
        return 0


def base_value(key, table_dir=TABLE_DIR):
    """The base_data.xml value of the key as a number of at least 0: 0 when the table, the key or a
    number is missing."""
    for row in rows(os.path.join("..", "base_data.xml"), table_dir):
        if row.get("key") == key:
            try:
                return max(0, int(row.get("value", "0")))
            except ValueError:
                return 0
    return 0


def base_uint(key):
    """A base_data.xml value as the screens read it: a number of at least 0, else 0."""
    return base_value(key)

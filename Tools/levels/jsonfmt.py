"""Writes JSON the same way every run: members in the order given, small objects and lists on one
line, larger ones one member per line, so the files read well and diff cleanly."""
import json

WIDTH = 110


def _number(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, int):
        return str(value)
    text = repr(round(float(value), 4))
    return text[:-2] if text.endswith(".0") else text


def _flat(value):
    if value is None or isinstance(value, (bool, int, float)):
        return "null" if value is None else _number(value)
    if isinstance(value, str):
        return json.dumps(value, ensure_ascii=False)
    if isinstance(value, dict):
        return "{" + ", ".join(f"{json.dumps(k)}: {_flat(v)}" for k, v in value.items()) + "}"
    return "[" + ", ".join(_flat(v) for v in value) + "]"


def dumps(value, indent=0):
    flat = _flat(value)
    if len(flat) + indent <= WIDTH or not isinstance(value, (dict, list)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, dict):
        items = [f"{pad}{json.dumps(k)}: {dumps(v, indent + 2)}" for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [pad + dumps(v, indent + 2) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def text(value):
    return dumps(value) + "\n"

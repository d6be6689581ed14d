#!/usr/bin/env python3
"""Writes the fuzz seed corpus: valid host state blocks and preset files, plus the broken ones
(nested XML, non-finite values, bad wrappers). Run from the repository root; the output is kept in
the repository, so this only needs running again when the formats change."""
import os
import re
import struct

here = os.path.dirname(os.path.abspath(__file__))
layout_text = open(os.path.join(here, "..", "ExpectedLayout.h")).read()
rows = re.findall(r'\{ "(\w+)", "[^"]*", Kind::(\w+), ([-\d.f]+), ([-\d.f]+), ([-\d.f]+),', layout_text)
params = [(pid, kind, float(default.rstrip("f"))) for pid, kind, _, _, default in rows]
assert len(params) == 65, len(params)

declaration = '<?xml version="1.0" encoding="UTF-8"?>'


def number(value):
    # The framework writes integral values with one decimal, others with their significant digits.
    return "%.1f" % value if value == int(value) else repr(value)


def state_xml(root="Knock", attributes='preset="0" version="0.1"', values=None, extra=""):
    values = values or {}
    body = "".join('<PARAM id="%s" value="%s"/>' % (pid, values.get(pid, number(d))) for pid, _, d in params)
    return "%s <%s %s>%s%s</%s>" % (declaration, root, attributes, body, extra, root)


def wrap(text, length=None):
    data = text.encode("utf-8") if isinstance(text, str) else text
    size = len(data) + 1 if length is None else length
    return b"VC2!" + struct.pack("<I", size & 0xFFFFFFFF) + data + b"\0"


def preset_xml(name="Kick hard", root="KnockPreset", values=None, extra="", line_end="\r\n"):
    values = values or {}
    lines = [declaration, "", '<%s name="%s" version="0.1">' % (root, name)]
    for pid, _, d in params:
        if pid in ("bypass", "inGain"):
            continue
        lines.append('  <PARAM id="%s" value="%s"/>' % (pid, values.get(pid, number(d))))
    if extra:
        lines.append(extra)
    lines.append("</%s>" % root)
    return line_end.join(lines) + line_end


broken_values = {"punch": "nan", "glue": "inf", "mix": "-inf", "drive": "1e39", "outGain": "-1e39",
                 "roomDecay": "abc", "boomFreq": "", "midQ": "0x10", "lowCut": "  5", "smashAttack": "1e-45",
                 "source": "NaN", "glueRatio": "-7", "driveMode": "99", "clipOn": "0.5"}
edited = {"punch": "150.0", "glue": "62.5", "glueRatio": "4.0", "drive": "12.30000019073486",
          "driveMode": "3.0", "boom": "80.0", "room": "40.0", "roomMode": "2.0", "clipPush": "6.0",
          "duck": "55.0", "duckTarget": "1.0", "bypass": "1.0", "inGain": "-6.0"}
nested = "<a>" * 5000
entities = ('<!DOCTYPE Knock [<!ENTITY a "&a;&a;"><!ENTITY b "<PARAM id=\'mix\' value=\'5\'/>">]>')

state = {
    "default.bin": wrap(state_xml()),
    "edited.bin": wrap(state_xml(attributes='preset="-1" version="0.1" userPreset="Kick: hard" panel="3"', values=edited)),
    "lowercase-root.bin": wrap(state_xml(root="knock")),
    "other-root.bin": wrap(state_xml(root="KnockPreset")),
    "non-finite-values.bin": wrap(state_xml(values=broken_values)),
    "odd-properties.bin": wrap(state_xml(attributes='preset="9999" version="7" userPreset="&lt;&#x1F941;&gt;" panel="-5"')),
    "duplicate-and-unknown.bin": wrap(state_xml(extra='<PARAM id="punch" value="200.0"/><PARAM id="nope" value="1"/><PARAM value="3"/><PARAM id="glue"/><PARAM id="mix" value="1"><PARAM id="mix" value="2"/></PARAM>')),
    "nested.bin": wrap(declaration + ' <Knock preset="0">' + nested),
    "entities.bin": wrap(declaration + entities + ' <Knock preset="0">&b;&a;</Knock>'),
    "length-beyond-data.bin": wrap(state_xml(), length=1 << 20),
    "length-negative.bin": wrap(state_xml(), length=-16),
    "short.bin": b"VC2!\x05\x00\x00\x00<a/>",
    "plain-xml.bin": state_xml().encode("utf-8"),
    "instruction-inside.bin": wrap(state_xml(extra='<?pi x?>\x05')),
    "repeated-attribute.bin": wrap(state_xml(values={"mix": '10.0" value="0.0'})),
    "not-utf8.bin": wrap(state_xml().encode("utf-8").split(b'value="')[0] + b'value="\xe1'),
}

preset = {
    "default.knockwellpreset": preset_xml(),
    "edited.knockwellpreset": preset_xml(name="Room Blast", values=edited),
    "lowercase-root.knockwellpreset": preset_xml(root="knockpreset"),
    "other-root.knockwellpreset": preset_xml(root="Knock"),
    "no-params.knockwellpreset": declaration + '\r\n\r\n<KnockPreset name="Empty" version="0.1">\r\n</KnockPreset>\r\n',
    "non-finite-values.knockwellpreset": preset_xml(values=broken_values),
    "exponents.knockwellpreset": preset_xml(values={"mix": "5e1", "punch": "-1.5E+2", "roomDecay": "2.5e-0", "glue": "1e2"}),
    "duplicate-and-unknown.knockwellpreset": preset_xml(extra='  <PARAM id="Punch" value="50"/><PARAM id="punch" value="500"/><PARAM id="bypass" value="1"/><PARAM id="inGain" value="24"/><PARAM value="3"/><Other id="mix" value="1"/>'),
    "no-name.knockwellpreset": preset_xml().replace(' name="Kick hard"', ""),
    "nested.knockwellpreset": declaration + '\n<KnockPreset name="deep">' + nested,
    "entities.knockwellpreset": declaration + entities + '<KnockPreset name="e">&b;&a;</KnockPreset>',
    "utf16.knockpreset": b"\xff\xfe" + preset_xml(name="Sn\u00e4re").encode("utf-16-le"),
    "lf-only.knockpreset": preset_xml(name="Older", line_end="\n"),
    "instruction-inside.knockwellpreset": preset_xml(extra='<?xml version="1.0"?>\x05'),
    "repeated-attribute.knockwellpreset": preset_xml(values={"mix": '10.0" value="0.0'}),
}

for folder, files in (("state", state), ("preset", preset)):
    path = os.path.join(here, "corpus", folder)
    os.makedirs(path, exist_ok=True)
    for name, content in files.items():
        with open(os.path.join(path, name), "wb") as f:
            f.write(content.encode("utf-8") if isinstance(content, str) else content)

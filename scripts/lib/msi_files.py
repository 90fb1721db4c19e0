#!/usr/bin/env python3
"""Prints the installer's file list for wixl: every file under FOLDER, in the component group
ZeltraFiles under the folder INSTALLDIR, their sources named $(var.SourceDir)/PATH.

    msi_files.py FOLDER

Windows Installer removes only the folders that hold a component, so each folder gets one of its own that
removes it (a folder holding only folders, such as plugins, would stay behind after an uninstall)."""

import hashlib
import os
import sys
import uuid
from xml.sax.saxutils import quoteattr

# Fixed, so that a folder's component keeps its identity from one version to the next.
FOLDER_NAMESPACE = uuid.UUID("9d3c2f6e-4b1a-5e8d-a7c0-3f2b6d1e8a45")


def ident(kind, path):
    return kind + hashlib.md5(path.encode()).hexdigest().upper()


def folder_component(path, indent, refs):
    component = ident("cmpDir", path)
    refs.append(component)
    guid = str(uuid.uuid5(FOLDER_NAMESPACE, path)).upper()
    return [
        f'{indent}<Component Id="{component}" Guid="{guid}" Win64="yes">',
        f'{indent}  <RemoveFolder Id="{ident("rm", path)}" On="uninstall"/>',
        f'{indent}  <RegistryValue Root="HKLM" Key="Software\\Zeltra\\Folders" Name={quoteattr(path)}'
        ' Type="integer" Value="1" KeyPath="yes"/>',
        f"{indent}</Component>",
    ]


def folder_lines(root, path, indent, refs):
    lines = folder_component(path, indent, refs)
    here = os.path.join(root, path)
    for name in sorted(os.listdir(here)):
        child = os.path.normpath(os.path.join(path, name))
        if os.path.isdir(os.path.join(here, name)):
            lines.append(f'{indent}<Directory Id="{ident("dir", child)}" Name={quoteattr(name)}>')
            lines += folder_lines(root, child, indent + "  ", refs)
            lines.append(f"{indent}</Directory>")
        else:
            component = ident("cmp", child)
            refs.append(component)
            source = quoteattr("$(var.SourceDir)/" + child)
            lines += [
                f'{indent}<Component Id="{component}" Guid="*" Win64="yes">',
                f'{indent}  <File Id="{ident("fil", child)}" KeyPath="yes" Source={source}/>',
                f"{indent}</Component>",
            ]
    return lines


def main():
    if len(sys.argv) != 2 or not os.path.isdir(sys.argv[1]):
        sys.exit("usage: msi_files.py FOLDER")
    refs = []
    lines = folder_lines(sys.argv[1], ".", "      ", refs)
    print('<?xml version="1.0" encoding="utf-8"?>')
    print('<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">')
    print('  <Fragment>\n    <DirectoryRef Id="INSTALLDIR">')
    print("\n".join(lines))
    print('    </DirectoryRef>\n  </Fragment>\n  <Fragment>\n    <ComponentGroup Id="ZeltraFiles">')
    print("\n".join(f'      <ComponentRef Id="{ref}"/>' for ref in refs))
    print("    </ComponentGroup>\n  </Fragment>\n</Wix>")


if __name__ == "__main__":
    main()

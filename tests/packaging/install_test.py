#!/usr/bin/env python3
"""Installs the project as a user or a package would get it, and checks it.

  install_test.py install BUILD_DIR VERSION
      `cmake --install BUILD_DIR --prefix /usr` into a scratch root (DESTDIR):
      exactly the expected files, each icon a PNG of its size, the desktop
      entry and the metainfo accepted by desktop-file-validate and
      appstreamcli, and the installed programs start (heduo offscreen with
      --quit-after-shown, with Qt's Chinese translation found).
  install_test.py package BUILD_DIR VERSION
      CPack's .deb of BUILD_DIR: its name, fields, Depends (the Debian runtime
      packages of the libraries the programs use) and file list.
Exit status 0 when everything holds, 1 otherwise (each failure printed).
"""
import os
import re
import struct
import subprocess
import sys
import tempfile
from pathlib import Path
from xml.etree import ElementTree

APP_ID = 'org.heduo.Heduo'
PROGRAMS = ['heduo', 'heduo-cli', 'heduo-data-server', 'heduo-poem-import']
ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256, 512]
# The runtime packages the programs need on Debian 12: the libraries they
# link (found by dpkg-shlibdeps) and Qt's translations, which they load.
RUNTIME_PACKAGES = ['libqt6widgets6', 'libqt6gui6', 'libqt6core6', 'libqt6printsupport6', 'libsqlite3-0',
                    'libcurl4', 'libmicrohttpd12', 'libpcre2-32-0', 'libopencc1.1', 'libxlsxwriter4', 'libstdc++6', 'libc6',
                    'qt6-translations-l10n']

failures = []


def check(ok, message):
    if not ok:
        failures.append(message)
    return ok


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, timeout=240, **kwargs)


def expected_files():
    files = {f'usr/bin/{p}' for p in PROGRAMS}
    files.add(f'usr/share/applications/{APP_ID}.desktop')
    files.add(f'usr/share/metainfo/{APP_ID}.metainfo.xml')
    files |= {f'usr/share/icons/hicolor/{n}x{n}/apps/{APP_ID}.png' for n in ICON_SIZES}
    return files


def png_size(path):
    head = path.read_bytes()[:24]
    if head[:8] != b'\x89PNG\r\n\x1a\n' or head[12:16] != b'IHDR':
        return None
    return struct.unpack('>II', head[16:24])


def desktop_entry(path):
    values = {}
    for line in path.read_text(encoding='utf-8').splitlines():
        if '=' in line and not line.startswith('#'):
            key, value = line.split('=', 1)
            values[key] = value
    return values


def check_validators(root):
    desktop = root / f'usr/share/applications/{APP_ID}.desktop'
    metainfo = root / f'usr/share/metainfo/{APP_ID}.metainfo.xml'
    r = run(['desktop-file-validate', str(desktop)])
    check(r.returncode == 0 and not re.search(r'error|warning', r.stdout + r.stderr),
          f'desktop-file-validate: {r.stdout}{r.stderr}')
    r = run(['appstreamcli', 'validate', '--no-net', str(metainfo)])
    check(r.returncode == 0 and not re.search(r'^[EW]:', r.stdout + r.stderr, re.M),
          f'appstreamcli validate: {r.stdout}{r.stderr}')


def check_contents(root, version):
    desktop = desktop_entry(root / f'usr/share/applications/{APP_ID}.desktop')
    check(desktop.get('Exec', '').split()[0:1] == ['heduo'], f'desktop Exec: {desktop.get("Exec")}')
    check(desktop.get('Icon') == APP_ID, f'desktop Icon: {desktop.get("Icon")}')
    check(desktop.get('Name[zh_CN]') == '禾朵起名软件', f'desktop Name[zh_CN]: {desktop.get("Name[zh_CN]")}')
    meta = ElementTree.parse(root / f'usr/share/metainfo/{APP_ID}.metainfo.xml').getroot()
    check(meta.findtext('id') == APP_ID, f'metainfo id: {meta.findtext("id")}')
    check(meta.findtext('launchable') == f'{APP_ID}.desktop', f'metainfo launchable: {meta.findtext("launchable")}')
    releases = [r.get('version') for r in meta.iter('release')]
    check(releases[:1] == [version], f'metainfo newest release {releases[:1]}, project version {version}')
    for n in ICON_SIZES:
        icon = root / f'usr/share/icons/hicolor/{n}x{n}/apps/{APP_ID}.png'
        if icon.exists():
            check(png_size(icon) == (n, n), f'{icon.name} at {n}x{n}: PNG size {png_size(icon)}')


def check_programs_start(root, scratch):
    bin_dir = root / 'usr/bin'
    runtime = Path(scratch) / 'runtime'
    runtime.mkdir(mode=0o700)
    env = dict(os.environ, QT_QPA_PLATFORM='offscreen', XDG_RUNTIME_DIR=str(runtime), HOME=str(scratch))
    r = run([str(bin_dir / 'heduo'), '--quit-after-shown', '--data-dir', str(Path(scratch) / 'data')], env=env)
    check(r.returncode == 0 and 'main window shown' in r.stdout,
          f'installed heduo --quit-after-shown: status {r.returncode}\n{r.stdout}{r.stderr}')
    check('translation' not in r.stderr, f'installed heduo did not load Qt\'s Chinese texts: {r.stderr}')
    r = run([str(bin_dir / 'heduo-cli'), '--data-dir', str(Path(scratch) / 'data'), 'almanac', 'lucky-days', '2012'],
            env=env)
    check(r.returncode == 0 and r.stdout.startswith('2012年黄道吉日表\n'),
          f'installed heduo-cli almanac lucky-days 2012: status {r.returncode} {r.stderr}')
    # The server tools start and answer with their usage (the import tool
    # answers --help as a usage error, status 2).
    for tool in ('heduo-data-server', 'heduo-poem-import'):
        r = run([str(bin_dir / tool), '--help'], env=env)
        check(r.returncode in (0, 2) and 'usage' in (r.stdout + r.stderr).lower(),
              f'installed {tool} --help: status {r.returncode} {r.stdout}{r.stderr}')


def install(build, version):
    with tempfile.TemporaryDirectory() as scratch:
        root = Path(scratch) / 'root'
        r = run([os.environ.get('CMAKE', 'cmake'), '--install', build, '--prefix', '/usr'], env=dict(os.environ, DESTDIR=str(root)))
        if not check(r.returncode == 0, f'cmake --install: {r.stdout}{r.stderr}'):
            return
        found = {str(p.relative_to(root)) for p in root.rglob('*') if not p.is_dir()}
        check(found == expected_files(),
              f'installed files: missing {sorted(expected_files() - found)}, unexpected {sorted(found - expected_files())}')
        for p in PROGRAMS:
            check(os.access(root / 'usr/bin' / p, os.X_OK), f'usr/bin/{p} is not executable')
        if failures:
            return
        check_validators(root)
        check_contents(root, version)
        check_programs_start(root, scratch)


def package(build, version):
    arch = run(['dpkg', '--print-architecture']).stdout.strip()
    with tempfile.TemporaryDirectory() as scratch:
        r = run([os.environ.get('CPACK', 'cpack'), '--config', str(Path(build) / 'CPackConfig.cmake'), '-B', scratch])
        if not check(r.returncode == 0, f'cpack: {r.stdout}{r.stderr}'):
            return
        debs = sorted(Path(scratch).glob('*.deb'))
        want = f'heduo_{version}_{arch}.deb'
        if not check([d.name for d in debs] == [want], f'packages made: {[d.name for d in debs]}, expected {want}'):
            return
        deb = str(debs[0])
        fields = {}
        for name in ('Package', 'Version', 'Architecture', 'Depends', 'Recommends', 'Section'):
            fields[name] = run(['dpkg-deb', '-f', deb, name]).stdout.strip()
        check(fields['Package'] == 'heduo' and fields['Version'] == version and fields['Architecture'] == arch,
              f'package fields: {fields}')
        depends = {re.split(r'[ (]', d.strip())[0] for part in fields['Depends'].split(',') for d in part.split('|')}
        missing = [p for p in RUNTIME_PACKAGES if p not in depends]
        check(not missing, f'Depends lacks {missing}: {fields["Depends"]}')
        check(not [d for d in depends if d.endswith('-dev')], f'Depends names development packages: {fields["Depends"]}')
        check('fonts-wqy-microhei' in fields['Recommends'], f'Recommends: {fields["Recommends"]}')
        listing = run(['dpkg-deb', '-c', deb]).stdout.splitlines()
        files = {line.split()[-1].removeprefix('./') for line in listing if not line.startswith('d')}
        check(files == expected_files(),
              f'package files: missing {sorted(expected_files() - files)}, unexpected {sorted(files - expected_files())}')
        modes = {line.split()[-1].removeprefix('./'): line.split()[0] for line in listing}
        for p in PROGRAMS:
            check(modes.get(f'usr/bin/{p}') == '-rwxr-xr-x', f'usr/bin/{p} mode {modes.get(f"usr/bin/{p}")}')


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ('install', 'package'):
        print(__doc__)
        return 2
    mode, build, version = sys.argv[1:]
    (install if mode == 'install' else package)(build, version)
    for f in failures:
        print('FAIL', f)
    print('FAIL' if failures else 'OK')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())

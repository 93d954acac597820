#!/usr/bin/env python3
"""Checks the name lists and almanac texts shipped in resources/.

Covers resources/names/english_male.txt, resources/names/english_female.txt
and, in resources/texts/, knowledge_titles.txt, zodiac_2012/*.txt,
almanac_festivals.txt, almanac_conception_chart.txt, birth_chart_advice.txt
and intro_page.txt: line counts, keys in order, the fixed lines, the byte
size of the knowledge titles in GBK, GBK encodability and the blank and tab
rules of each file.
Run from anywhere: python3 tools/texts/check_name_and_almanac_texts.py
Exit status 0 when everything holds, 1 otherwise.
"""
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
NAMES = ROOT / 'resources' / 'names'
TEXTS = ROOT / 'resources' / 'texts'
errors = []


def err(msg):
    errors.append(msg)


def data_lines(path):
    """Lines of a UTF-8 text file without the leading '#' comment lines."""
    raw = path.read_bytes()
    if b'\r' in raw:
        err(f'{path.name}: contains CR')
    try:
        text = raw.decode('utf-8')
    except UnicodeDecodeError as e:
        err(f'{path.name}: not UTF-8 ({e})')
        return []
    if not text.endswith('\n'):
        err(f'{path.name}: last line not terminated')
    lines = text.split('\n')[:-1]
    out = []
    seen_data = False
    for i, line in enumerate(lines, 1):
        if line.startswith('#') and not seen_data:
            continue
        if line.startswith('#'):
            err(f'{path.name}:{i}: comment line after data')
        seen_data = True
        try:
            line.encode('gbk')
        except UnicodeEncodeError as e:
            err(f'{path.name}:{i}: not encodable in GBK: {line[e.start:e.end]!r}')
        out.append(line)
    return out


def gbk_len(text):
    try:
        return len(text.encode('gbk'))
    except UnicodeEncodeError:
        return -1


# The keys in list order. The 24 slips of the list we started from (Augus,
# Curitis, Edwiin ... Bblythe, Setlla, Veromca ...) are corrected in the files
# and here alike (resources/names/README.md lists each one), so a slip that
# comes back fails the check. Valentine stands twice in the boys' list and
# Veronica twice in the girls' list, each time with a line of its own.
MALE_KEYS = '''
Aaron Abbott Abel Abner Abraham Adair Adam Addison Adolph Adonis Adrian Ahern Alan
Albert Aldrich Alexander Alfred Alger Algernon Allen Alston Alva Alvin Alvis Amos Andre
Andrew Andy Angelo Angus Ansel Antony Antoine Antonio Archer Archibald Aries Arlen
Armand Armstrong Arno Arnold Arthur Arvin Asa Ashbur Atwood Aubrey August Augustine
Avery Baird Baldwin Bancroft Bard Barlow Barnett Baron Barret Barry Bartholomew Bart
Barton Bartley Basil Beacher Beau Beck Ben Benedict Benjamin Bennett Benson Berg Berger
Bernard Bernie Bert Berton Bertram Bevis Bill Bing Bishop Blair Blake Blithe Bob Booth
Borg Boris Bowen Boyce Boyd Bradley Brady Brandon Brian Broderick Brook Bruce Bruno Buck
Burgess Burke Burnell Burton Byron Caesar Calvin Carey Carl Carr Carter Cash Cecil
Cedric Chad Channing Chapman Charles Chasel Chester Christ Christian Christopher Clare
Clarence Clark Claude Clement Cleveland Cliff Clifford Clyde Colbert Colby Colin Conrad
Corey Cornelius Cornell Craig Curtis Cyril Dana Daniel Darcy Darnell Darren Dave David
Dean Dempsey Dennis Derrick Devin Dick Dominic Don Donahue Donald Douglas Drew Duke
Duncan Dunn Dwight Dylan Earl Ed Eden Edgar Edmund Edison Edward Edwin Egbert Eli
Elijah Elliot Ellis Elmer Elroy Elton Elvis Emmanuel Enoch Eric Ernest Eugene Evan
Everley Fabian Felix Ferdinand Fitch Fitzgerald Ford Francis Frank Franklin Frederic
Gabriel Gale Gary Gavin Gene Geoffrey Geoff George Gerald Gilbert Giles Glenn Goddard
Godfrey Gordon Greg Gregory Griffith Grover Gustave Guy Hale Haley Hamilton Hardy
Harlan Harley Harold Harriet Harry Harvey Hayden Heather Henry Herbert Herman Hilary
Hiram Hobart Hogan Horace Howard Hubert Hugh Hugo Humphrey Hunter Hyman Ian Ingemar
Ingram Ira Isaac Isidore Ivan Ives Jack Jacob James Jared Jason Jay Jeff Jeffrey Jeremy
Jerome Jerry Jesse Jim Jo John Jonas Jonathan Joseph Joshua Joyce Julian Julius Justin
Keith Kelly Ken Kennedy Kenneth Kent Kerr Kerwin Kevin Kim King Kirk Kyle Lambert Lance
Larry Lawrence Leif Len Lennon Leo Leonard Leopold Les Lester Levi Lewis Lionel Lou
Louis Lucien Luther Lyle Lyndon Lynn Magee Malcolm Mandel Marcus Marico Mark Marlon
Marsh Marshall Martin Marvin Matt Matthew Maurice Max Maximilian Maxwell Meredith Merle
Merlin Michael Michell Mick Mike Miles Milo Monroe Montague Moore Morgan Mortimer Morton
Moses Murphy Murray Myron Nat Nathan Nathaniel Neil Nelson Newman Nicholas Nick Nigel
Noah Noel Norman Norton Ogden Oliver Omar Orville Osborn Oscar Osmond Oswald Otis Otto
Owen Page Parker Paddy Patrick Paul Payne Perry Pete Peter Phil Philip Porter Prescott
Primo Quentin Quennel Quincy Quinn Quinton Rachel Ralph Randolph Raymond Reg Regan
Reginald Reuben Rex Richard Robert Robin Rock Rod Roderick Rodney Ron Ronald Rory Roy
Rudolf Rupert Ryan Sam Sampson Samuel Sandy Saxon Scott Sean Sebastian Sid Sidney
Silvester Simon Solomon Spencer Stan Stanford Stanley Steven Steve Steward Tab Taylor Ted
Terence Theobald Theodore Thomas Tiffany Tim Timothy Tobias Toby Todd Tom Tony Tracy
Troy Truman Tyler Tyrone Ulysses Upton Uriah Valentine Valentine Verne Vic Victor
Vincent Virgil Vito Vivian Wade Walker Walter Ward Warner Wayne Webb Webster Wendell
Werner Wilbur Will William Willie Winfred Winston Woodrow Wordsworth Wright Wythe Xavier
Yale Yehudi York Yves Zachary Zebulon Ziv
'''.split()

FEMALE_KEYS = '''
Abigail Ada Adela Adelaide Afra Agatha Agnes Alberta Alexia Alice Alma Althea Alva
Amanda Amelia Amy Anastasia Andrea Angela Ann Anna Annabelle Antonia April Arabela
Arlene Astrid Atalanta Athena Audrey Aurora Barbara Beatrice Belinda Bella Belle Bernice
Bertha Beryl Bess Betsy Betty Beulah Beverly Blanche Blythe Bonnie Brenda Bridget
Brook Camille Candace Candice Cara Carol Caroline Catherine Cathy Cecilia Celeste
Charlotte Cherry Cheryl Chloe Christine Claire Clara Clementine Constance Cora Coral
Cornelia Crystal Cynthia Daisy Dale Dana Daphne Darlene Dawn Debby Deborah Deirdre Delia
Denise Diana Dinah Dolores Dominic Donna Dora Doreen Doris Dorothy Eartha Eden Edith
Edwina Eileen Elaine Eleanore Elizabeth Ella Ellen Elma Elsa Elsie Elva Elvira Emily
Emma Enid Erica Erin Esther Ethel Eudora Eunice Evangeline Eve Evelyn Faithe Fanny Fay
Flora Florence Frances Freda Frederica Gabrielle Gail Gemma Genevieve Georgia Geraldine
Gill Giselle Gladys Gloria Grace Griselda Gustave Gwendolyn Hannah Harriet Hazel Heather
Hedda Hedy Helen Heloise Hermosa Hilda Hilary Honey Hulda Ida Ina Ingrid Irene Iris Irma
Isabel Ivy Jacqueline Jamie Jane Janet Janice Jean Jennifer Jenny Jessie Jessica Jill Jo
Joan Joanna Joanne Jocelyn Jodie Josephine Joy Joyce Judith Judy Julia Julie Juliet June
Kama Karen Katherine Kay Kelly Kimberley Kitty Kristin Laura Laurel Lauren Lee Leila
Lena Leona Lesley Letitia Lilith Lillian Linda Lindsay Lisa Liz Lorraine Louise Lucy
Lydia Lynn Mabel Madeline Madge Maggie Mamie Mandy Marcia Margaret Marguerite Maria
Marian Marina Marjorie Martha Martina Mary Maud Maureen Mavis Maxine Meg May Megan
Melissa Mercy Meredith Merry Michelle Michaela Mignon Mildred Mirabelle Miranda Miriam
Modesty Moira Molly Mona Monica Muriel Murray Myra Myrna Nancy Naomi Natalie Natividad
Nelly Nicola Nicole Nina Nora Norma Novia Nydia Octavia Odelette Odelia Olga Olive
Olivia Ophelia Peg Page Pamela Pandora Patricia Paula Pearl Penelope Penny Philippa
Phoebe Phoenix Phyllis Polly Poppy Prima Priscilla Prudence Queena Quintina Rachel Rae
Rebecca Regina Renata Renee Rita Riva Roberta Rosalind Rose Rosemary Roxanne Ruby Ruth
Sabina Sally Sabrina Salome Samantha Sandra Sandy Sara Sarah Sebastiane Selena Sharon
Sheila Sherry Shirley Sibyl Sigrid Simona Sophia Spring Stacey Stella Stephanie Susan
Susanna Susie Suzanne Sylvia Tabitha Tammy Teresa Tess Thera Theresa Tiffany Tina Tobey
Tracy Trista Truda Ula Una Ursula Valentina Valerie Vanessa Venus Vera Verna Veronica
Veronica Victoria Vicky Viola Violet Virginia Vita Vivien Wallis Wanda Wendy Winifred
Winnie Xanthe Xaviera Xenia Yedda Yetta Yvette Yvonne Zara Zenobia Zoe Zona Zora
'''.split()

MALE_FIXED = {
    1: 'Aaron艾伦希伯来巍然的高山；受神启示的。',
    7: 'Adam亚当希伯来天下第一个男人，男性',
    499: 'Ziv日杰夫斯拉夫到处充满活力及快乐。',
}
FEMALE_FIXED = {
    1: 'Abigail艾比盖希伯来父亲很高兴；得意的父亲',
    7: 'Agnes爱葛妮丝希腊，拉丁纯洁，高雅，贞节',
    390: 'Zora若拉斯拉夫黎明',
}


def check_english(fname, keys, count, fixed):
    lines = data_lines(NAMES / fname)
    if len(keys) != count:
        err(f'{fname}: checker key list has {len(keys)} keys, expected {count}')
    if len(lines) != count:
        err(f'{fname}: {len(lines)} lines, expected {count}')
    bodies = {}
    for i, (key, line) in enumerate(zip(keys, lines), 1):
        if not line.startswith(key):
            err(f'{fname}:{i}: expected key {key!r}, got {line[:20]!r}')
            continue
        rest = line[len(key):]
        if not rest:
            err(f'{fname}:{i}: nothing after the key')
        elif any(ord(c) < 128 for c in rest):
            err(f'{fname}:{i}: ASCII character (blank, tab, letter, digit) after the key')
        elif not ('\u4e00' <= rest[0] <= '\u9fff'):
            err(f'{fname}:{i}: transliteration must follow the key directly')
        bodies.setdefault(rest, []).append(i)
    for n, want in fixed.items():
        if n <= len(lines) and lines[n - 1] != want:
            err(f'{fname}:{n}: fixed line differs: {lines[n - 1]!r}')
    for rest, where in bodies.items():
        if len(where) > 1:
            err(f'{fname}: lines {where} share the same text after the key')


TITLES_FIXED = {6: '姓名与运气', 8: '81个数理含义详细解析', 366: '改名要谨慎'}
TITLES_BYTES = 8735


def check_titles():
    fname = 'knowledge_titles.txt'
    titles = data_lines(TEXTS / fname)
    if len(titles) != 366:
        err(f'{fname}: {len(titles)} titles, expected 366')
    for n, want in TITLES_FIXED.items():
        if n <= len(titles) and titles[n - 1] != want:
            err(f'{fname}:{n}: expected {want!r}, got {titles[n - 1]!r}')
    for i, t in enumerate(titles, 1):
        if not t or t != t.strip() or re.search(r'[\t \u3000]', t):
            err(f'{fname}:{i}: empty title or blank inside')
    size = gbk_len('\r\n'.join(titles))
    if size != TITLES_BYTES:
        err(f'{fname}: {size} GBK bytes joined with CR LF, expected {TITLES_BYTES}')
    counts = {}
    for t in titles:
        counts[t] = counts.get(t, 0) + 1
    if any(c > 3 for c in counts.values()):
        err(f'{fname}: a title occurs more than three times')
    return size


BRANCHES = '子丑寅卯辰巳午未申酉戌亥'
ANIMALS = '鼠牛虎兔龙蛇马羊猴鸡狗猪'
STEMS = '甲乙丙丁戊己庚辛壬癸'
ADVICE_ENTRY_1 = ('甲子年，属相(生肖)：鼠<br>鼠年出生的人取名偏旁部首：<br>'
                  '宜：宀、米、豆、鱼、艹、金、玉、人、木、月、田、钅等部首为吉<br>'
                  '忌：山、刀、力、弓、土、穴、心、石、皮、氵、马、酉、才、火、车等部首')


def check_advice():
    fname = 'birth_chart_advice.txt'
    lines = data_lines(TEXTS / fname)
    if len(lines) != 12:
        err(f'{fname}: {len(lines)} lines, expected 12')
        return
    rows = []
    for i, line in enumerate(lines):
        cols = line.split('\t')
        if len(cols) != 4 or any(not c or c != c.strip() for c in cols):
            err(f'{fname}:{i + 1}: expected four non-empty tab-separated fields')
            return
        if cols[0] != BRANCHES[i] or cols[1] != ANIMALS[i]:
            err(f'{fname}:{i + 1}: expected {BRANCHES[i]} {ANIMALS[i]}')
        for c in cols[2:]:
            if any(len(r) != 1 for r in c.split('、')):
                err(f'{fname}:{i + 1}: radicals must be single characters joined by 、')
        rows.append(cols)
    b, a, yes, no = rows[0]
    entry1 = (STEMS[0] + b + '年，属相(生肖)：' + a + '<br>' + a + '年出生的人取名偏旁部首：<br>'
              + '宜：' + yes + '等部首为吉<br>忌：' + no + '等部首')
    if entry1 != ADVICE_ENTRY_1:
        err(f'{fname}: entry 1 built from the table differs from the known text')


def check_chart():
    fname = 'almanac_conception_chart.txt'
    lines = data_lines(TEXTS / fname)
    chart = {}
    for i, line in enumerate(lines, 1):
        m = re.fullmatch(r'(\d\d)\t([BG]{12})', line)
        if not m:
            err(f'{fname}:{i}: expected AGE<TAB>twelve letters B or G')
            continue
        chart[int(m.group(1))] = m.group(2)
    if sorted(chart) != list(range(18, 46)) or len(lines) != 28:
        err(f'{fname}: ages must be 18 to 45, once each, in order')
        return
    if [int(l[:2]) for l in lines] != list(range(18, 46)):
        err(f'{fname}: ages out of order')
    names = '一月 二月 三月 四月 五月 六月 七月 八月 九月 十月 十一月 十二月'.split()

    def months(age, sex):
        return ' '.join(n for n, c in zip(names, chart[age]) if c == sex)
    if months(18, 'G') != '一月 三月' or months(19, 'G') != '二月 四月 五月 十一月 十二月':
        err(f'{fname}: age 18/19 girl months differ from the known answer')
    if months(21, 'B') != '一月' or months(22, 'B') != '二月 三月 五月 八月':
        err(f'{fname}: age 21/22 boy months differ from the known answer')


FESTIVAL_ENTRY = re.compile(
    r'[\u4e00-\u9fff]+\[(?:\d\d/\d\d|农历[\u4e00-\u9fff]+|[\u4e00-\u9fff]+)\]')


def check_festivals():
    fname = 'almanac_festivals.txt'
    lines = data_lines(TEXTS / fname)
    groups, current = [], []
    for i, line in enumerate(lines, 1):
        if line == ' ':
            groups.append(current)
            current = []
            continue
        if not line or line != line.strip():
            err(f'{fname}:{i}: empty line or leading/trailing blank')
            continue
        for entry in line.split('  '):
            if not FESTIVAL_ENTRY.fullmatch(entry):
                err(f'{fname}:{i}: bad entry {entry!r} (entries: NAME[DATE] joined by two blanks)')
        current.append(line)
    groups.append(current)
    if len(groups) != 12 or any(not g for g in groups):
        err(f'{fname}: expected twelve non-empty month groups separated by lines holding one blank')
    for g, group in enumerate(groups, 1):
        for line in group:
            for mm in re.findall(r'\[(\d\d)/\d\d\]', line):
                if int(mm) != g:
                    err(f'{fname}: [{mm}/..] stands in month group {g}')
    return gbk_len('\r\n'.join(lines))


MONTHS = ['正月', '二月', '三月', '四月', '五月', '六月', '七月', '八月', '九月', '十月',
          '十一月', '十二月']
RANGES = ['2月4日—3月4日', '3月5日—4月3日', '4月4日—5月4日', '5月5日—6月4日',
          '6月5日—7月6日', '7月7日—8月6日', '8月7日—9月6日', '9月7日—10月7日',
          '10月8日—11月6日', '11月7日—12月6日', '12月7日—1月4日', '1月5日—2月3日']
ZODIAC_FILES = ['01_rat', '02_ox', '03_tiger', '04_rabbit', '05_dragon', '06_snake',
                '07_horse', '08_goat', '09_monkey', '10_rooster', '11_dog', '12_pig']


def cycle_name(year):
    return STEMS[(year - 4) % 10] + BRANCHES[(year - 4) % 12]


def check_zodiac():
    sizes = []
    for k, (stem, animal) in enumerate(zip(ZODIAC_FILES, ANIMALS)):
        fname = f'zodiac_2012/{stem}.txt'
        path = TEXTS / 'zodiac_2012' / f'{stem}.txt'
        if not path.exists():
            err(f'{fname}: missing')
            continue
        lines = data_lines(path)
        text = '\n'.join(lines)
        paras = text.split('\n\n')
        if any(p == '' or p.startswith('\n') or p.endswith('\n') for p in paras):
            err(f'{fname}: paragraphs must be separated by exactly one empty line')
        for i, line in enumerate(lines, 1):
            if line != line.strip() or '\t' in line or ' ' in line:
                err(f'{fname}:{i}: blank or tab inside a line')
        p = f'属{animal}的人'
        want = [p + ('2012年龙年总体运势' if animal == '鼠' else '2012年总体运势')]
        heads = [p + '2012年' + s for s in ('财运运势', '事业运势', '健康运势', '感情运势', '开运吉祥物')]
        years = [1948 + k + 12 * j for j in range(5)]
        n_expected = 1 + 1 + 1 + len(heads) + len(years) + 12
        if len(paras) != n_expected:
            err(f'{fname}: {len(paras)} paragraphs, expected {n_expected}')
            continue
        if paras[0] != want[0]:
            err(f'{fname}: title line {paras[0]!r}')
        if not paras[1].startswith('断言：') or '\n' in paras[1] or '，' not in paras[1]:
            err(f'{fname}: second paragraph must be one 断言： line holding a two-part verse')
        if '\n' in paras[2]:
            err(f'{fname}: overall paragraph must be one line')
        for j, h in enumerate(heads):
            sec = paras[3 + j].split('\n')
            if len(sec) != 2 or sec[0] != h or not sec[1]:
                err(f'{fname}: section {h!r} must be its heading line and one body line')
        for j, y in enumerate(years):
            para = paras[8 + j]
            lead = f'{y}年出生的属{animal}人（{cycle_name(y)}年生）：'
            if not para.startswith(lead) or '\n' in para or len(para) == len(lead):
                err(f'{fname}: birth-year paragraph {j + 1} must start {lead!r}')
        for j in range(12):
            sec = paras[13 + j].split('\n')
            h = f'流年运程{MONTHS[j]}运程（阳历{RANGES[j]}）'
            if len(sec) != 2 or sec[0] != h or not sec[1]:
                err(f'{fname}: month {j + 1} must be {h!r} and one body line')
        sizes.append(gbk_len(text.replace('\n', '\r\n')))
    return sizes


def check_intro():
    fname = 'intro_page.txt'
    lines = data_lines(TEXTS / fname)
    sections, name = {}, None
    for i, line in enumerate(lines, 1):
        if re.fullmatch(r'\[[a-z]+\]', line):
            name = line[1:-1]
            if name in sections:
                err(f'{fname}: section [{name}] twice')
            sections[name] = []
            continue
        if name is None:
            err(f'{fname}:{i}: text before the first section')
            continue
        if not line or line != line.strip() or '\t' in line:
            err(f'{fname}:{i}: empty line, tab, or leading/trailing blank')
        sections[name].append(line)
    if list(sections) != ['intro', 'features', 'contact']:
        err(f'{fname}: sections must be [intro], [features], [contact] in that order')
        return
    for s in ('intro', 'features'):
        if len(sections[s]) != 1:
            err(f'{fname}: [{s}] must hold exactly one paragraph line')
    # The contact window states facts: what the program fills in (version,
    # folders, home page) is a placeholder, and no made-up address stands in
    # for a real one.
    contact = '\n'.join(sections['contact'])
    known = {'version', 'data_folder', 'config_file', 'home_page'}
    for field in re.findall(r'\{([^}]*)\}', contact):
        if field not in known:
            err(f'{fname}: unknown placeholder {{{field}}} in [contact]')
    for field in ('version', 'data_folder'):
        if '{' + field + '}' not in contact:
            err(f'{fname}: [contact] must show {{{field}}}')
    for addr in re.findall(r'[\w.-]+@[\w.-]+|https?://\S+', contact):
        err(f'{fname}: [contact] holds the fixed address {addr!r}')


def main():
    check_english('english_male.txt', MALE_KEYS, 499, MALE_FIXED)
    check_english('english_female.txt', FEMALE_KEYS, 390, FEMALE_FIXED)
    titles = check_titles()
    check_advice()
    check_chart()
    festivals = check_festivals()
    zodiac = check_zodiac()
    check_intro()
    for e in errors:
        print('ERROR', e)
    print(f'knowledge titles: {titles} GBK bytes (CR LF joined); festivals: {festivals} bytes; '
          f'zodiac texts: {", ".join(map(str, zodiac))} bytes')
    print('FAIL' if errors else 'OK')
    return 1 if errors else 0


if __name__ == '__main__':
    sys.exit(main())

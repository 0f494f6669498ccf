#!/usr/bin/env python3
"""A guide as a page of the site: a .DOC as its own text (preformatted, as the programs' users
read it), a .md through the few Markdown forms the guides use (headings, paragraphs, lists, code
blocks, tables, images, links, code, emphasis). Usage: render_guide.py SOURCE OUTPUT"""
import html
import re
import sys


def inline(text):
    out = []
    for i, part in enumerate(re.split(r'(`[^`]*`)', text)):
        if i % 2:
            out.append('<code>' + html.escape(part[1:-1]) + '</code>')
            continue
        part = html.escape(part, quote=False)
        part = re.sub(r'!\[([^\]]*)\]\(([^)\s]+)\)', r'<img alt="\1" src="\2">', part)
        part = re.sub(r'\[([^\]]+)\]\(([^)\s]+)\)', lambda m: '<a href="%s">%s</a>' % (
            re.sub(r'\.md(#|$)', r'.html\1', m.group(2)), m.group(1)), part)
        part = re.sub(r'\*\*([^*]+)\*\*', r'<strong>\1</strong>', part)
        part = re.sub(r'(?<![\w*])\*([^*\s][^*]*)\*(?![\w*])', r'<em>\1</em>', part)
        out.append(part)
    return ''.join(out)


def markdown(lines):
    out, para, i = [], [], 0

    def flush():
        if para:
            out.append('<p>' + inline(' '.join(para)) + '</p>')
            para.clear()

    while i < len(lines):
        line = lines[i]
        if line.startswith('```'):
            flush()
            block = []
            i += 1
            while i < len(lines) and not lines[i].startswith('```'):
                block.append(lines[i])
                i += 1
            out.append('<pre>' + html.escape('\n'.join(block)) + '</pre>')
        elif re.match(r'#{1,6} ', line):
            flush()
            level = len(line) - len(line.lstrip('#'))
            out.append('<h%d>%s</h%d>' % (level, inline(line[level:].strip()), level))
        elif line.startswith('|') and i + 1 < len(lines) and re.match(r'\|[\s:|-]+\|$', lines[i + 1].strip()):
            flush()
            cells = lambda row: [c.strip() for c in row.strip().strip('|').split('|')]
            out.append('<table><tr>' + ''.join('<th>%s</th>' % inline(c) for c in cells(line)) + '</tr>')
            i += 2
            while i < len(lines) and lines[i].startswith('|'):
                out.append('<tr>' + ''.join('<td>%s</td>' % inline(c) for c in cells(lines[i])) + '</tr>')
                i += 1
            out.append('</table>')
            continue
        elif re.match(r'\s*([-*]|\d+\.) ', line):
            flush()
            ordered = bool(re.match(r'\s*\d+\.', line))
            items = []
            while i < len(lines) and (re.match(r'\s*([-*]|\d+\.) ', lines[i]) or
                                      (lines[i].startswith('  ') and items)):
                if re.match(r'\s*([-*]|\d+\.) ', lines[i]):
                    items.append(re.sub(r'^\s*([-*]|\d+\.) ', '', lines[i]))
                else:
                    items[-1] += ' ' + lines[i].strip()
                i += 1
            tag = 'ol' if ordered else 'ul'
            out.append('<%s>%s</%s>' % (tag, ''.join('<li>%s</li>' % inline(t) for t in items), tag))
            continue
        elif not line.strip():
            flush()
        else:
            para.append(line.strip())
        i += 1
    flush()
    return '\n'.join(out)


def main():
    source, output = sys.argv[1], sys.argv[2]
    with open(source, encoding='utf-8') as f:
        text = f.read()
    name = source.replace('\\', '/').rsplit('/', 1)[-1]
    if name.lower().endswith('.md'):
        body = '<main class="doc">' + markdown(text.splitlines()) + '</main>'
    else:
        body = '<pre class="doc">' + html.escape(text) + '</pre>'
    page = ('<!DOCTYPE html>\n<html lang="da">\n<head>\n<meta charset="utf-8">\n'
            '<meta name="viewport" content="width=device-width, initial-scale=1">\n'
            '<title>%s</title>\n<link rel="stylesheet" href="../style.css">\n</head>\n'
            '<body class="guide">\n<p><a href="../index.html">⌂</a></p>\n%s\n</body>\n</html>\n') % (
                html.escape(name), body)
    with open(output, 'w', encoding='utf-8') as f:
        f.write(page)


if __name__ == '__main__':
    main()

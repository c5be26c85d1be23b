#!/usr/bin/env python3
"""Expected programs of the command-line tests, calculated independently of the C++ code.

The fit, the path and the arc blocks are worked out here step by step from the written rules,
in plain Python doubles, and every printed number is rounded as the number text rules say
(18 significant digits first, then half away from zero). Values lying within a hair of a
rounding boundary are refused, so the files do not depend on the last bit of sin or cos.
The program of a first start as written down by hand stands in tests/support/
first_start_program.h (one C++ string literal a line); this script checks its own result
against it before writing the files.

    python3 derive_expected.py      # rewrites the .txt files beside it
"""
import math
import os
import re
from decimal import Decimal, ROUND_HALF_EVEN, ROUND_HALF_UP, getcontext
getcontext().prec = 60
PI = float('3.14159265358979')

def digits18(x):
    d = Decimal(x)
    if d == 0: return Decimal(0)
    e = d.adjusted()
    q = Decimal(1).scaleb(e - 17)
    return d.quantize(q, rounding=ROUND_HALF_EVEN)

def fixed(x, n, exact=False):
    # exact: x comes from + - * / and pow alone, which Python computes as the C++ code does,
    # so a value on a rounding boundary is rounded by the rule instead of being refused.
    frac = abs(x) * 10**n % 1
    assert exact or abs(frac - 0.5) > 1e-6, (x, n)
    d = digits18(abs(x)).quantize(Decimal(1).scaleb(-n), rounding=ROUND_HALF_UP)
    s = format(d, 'f')
    if x < 0 and d != 0: s = '-' + s
    return s

def general(x):
    if x == 0: return '0'
    d = digits18(abs(x))
    e = d.adjusted()
    d = d.quantize(Decimal(1).scaleb(e - 14), rounding=ROUND_HALF_UP).normalize()
    s = format(d, 'f')
    if '.' in s: s = s.rstrip('0').rstrip('.')
    assert -4 <= d.adjusted() < 15
    return ('-' if x < 0 else '') + s

def program(job, fit, texts):
    out = []
    if job['Header']:
        out += ['(Header)', job['Header']]
    N, P, D, toolD, F = job['N'], job['P'], job['D'], job['toolD'], job['F']
    out.append('(External Thread, %d Start)' % N)
    out.append('(Tool Dia ' + texts['toolD'] + 'mm)')
    out.append('(M' + texts['D'] + 'x' + texts['P'] + ', ' + texts['L'] + ' Long)')
    out.append('(Centre X%s, Y%s, Z%s, Start Angle %sdeg.)' % (texts['CX'], texts['CY'], texts['CZ'], texts['SA']))
    fittext = {1: 'Close Fit - 4h', 2: 'Medium Fit - 6g', 3: 'Free Fit - 8g'}.get(fit, 'Machine to Size - default')
    out.append('(Thread Fit Specified: ' + fittext + ')')
    # The fit is based on the distance between neighbouring crests: the lead P divided by the
    # number of starts when there are two or more.
    p = P / N if N >= 2 else P
    deviation = -((11 * p) + 15) * 0.001 if fit in (2, 3) else 0.0
    c = (p * p) ** (1 / 3)
    tol6 = ((180 * c) - (3.15 / math.sqrt(p))) * 0.001
    upper = D + deviation if fit in (2, 3) else D
    if fit == 1: lower = upper - (0.63 * tol6)
    elif fit == 2: lower = upper - tol6
    elif fit == 3: lower = upper - (tol6 * 1.6)
    if fit in (1, 2, 3):
        out.append('(Shank diameter prior to threading: %smm - %smm)' % (fixed(lower, 3, True), fixed(upper, 3, True)))
    else:
        out.append('(Shank diameter prior to threading: %smm)' % fixed(upper, 3, True))
    out.append("(XY Plane, Metric units, Abs co-ords, Abs arc centre pos'ns if possible)")
    out.append('G17 G21 G90' + (' G90.1' if job['UseG901'] else ''))
    out.append('(Rapid to Clearance Height)')
    CX, CY, CZ, G, L, toolL1, SA = job['CX'], job['CY'], job['CZ'], job['G'], job['L'], job['toolL1'], job['SA']
    clearanceZ = (CZ + G) + toolL1
    out.append('G0 Z' + general(clearanceZ))
    depth = ((7 * P) * 0.866025404) / (N * 8)
    pathRadius = ((upper * 0.5) + (toolD * 0.5)) - depth
    minor = (pathRadius * 2) - toolD
    out.append('(Minor Diameter = ' + fixed(minor, 5) + 'mm )')
    out.append('(Set Feed Rate. Surface feed rate = ' + fixed(F, 2) + 'mm/min)')
    out.append('(The tool is at a greater radius, so moves faster)')
    out.append('F' + fixed(((F * pathRadius) * 2) / D, 2))
    clearanceLimit = clearanceZ - 0.0001
    top = SA * PI / 180 + (toolL1 + G) * 2 * PI / P
    a = SA * PI / 180 - L * 2 * PI / P
    while a < top: a = a + 2 * PI
    if a > 2 * PI: a = a - 2 * PI
    bottom = a
    step = 2 * PI / N
    retract = D * 0.5 + toolD * 0.5 + P
    ct = job['CentreType']
    def arc(s, e, first):
        if ct != 0 and first:
            out.append('G91')
            if job['UseG901']: out.append('G91.1')
        if ct == 0:
            w = (e[0], e[1], e[2], CX, CY)
        else:
            d = (e[0] - s[0], e[1] - s[1], e[2] - s[2])
            ij = {1: (CX - s[0], CY - s[1]), 2: (s[0] - CX, s[1] - CY), 3: (CX - e[0], CY - e[1]), 4: (e[0] - CX, e[1] - CY)}[ct]
            w = d + ij
        out.append('G2 X%s Y%s Z%s I%s J%s' % tuple(fixed(v, 5) for v in w))
    for k in range(N):
        sa = k * step + top
        ea = k * step + bottom
        X = CX + pathRadius * math.cos(sa); Y = CY + pathRadius * math.sin(sa); Z = clearanceZ
        out.append('(Rapid to Thread %d Start at clearance height)' % (k + 1))
        out.append('G0 X%s Y%s' % (fixed(X, 5), fixed(Y, 5)))
        s = (X, Y, Z)
        X = CX + pathRadius * math.cos(ea); Y = CY + pathRadius * math.sin(ea)
        Z = clearanceZ + (ea - sa) * P / (2 * PI)
        if Z >= clearanceLimit: Z = Z - P
        out.append('(NOTE Bottom of tool feeds down to Z' + fixed(CZ - L - toolL1, 5) + ' It MUST be clear around thread)')
        out.append('(Initial partial Arc)')
        arc(s, (X, Y, Z), True)
        out.append('(Complete circles down to the bottom of the thread)')
        while math.floor((CZ - L) * 10000) < math.floor(Z * 10000):
            s = (X, Y, Z); Z = Z - P
            arc(s, (X, Y, Z), False)
        X = CX + retract * math.cos(ea); Y = CY + retract * math.sin(ea)
        out.append('(Feed away from end of Thread %d)' % (k + 1))
        if ct != 0:
            out.append('G90')
            if job['UseG901']: out.append('G90.1')
        out.append('G1 X%s Y%s' % (fixed(X, 5), fixed(Y, 5)))
        out.append('(Rapid to Clearance Height)')
        out.append('G0 Z' + general(clearanceZ))
    if job['Footer']:
        out += ['(Footer)', job['Footer']]
    return out

HERE = os.path.dirname(os.path.abspath(__file__))


def write(name, lines):
    with open(os.path.join(HERE, name), 'w', newline='\n') as f:
        f.write('\n'.join(lines) + '\n')


FIRST = dict(toolD=6.35, toolL=12.5, toolL1=1.5, F=100, CX=0, CY=0, CZ=0, SA=0, N=1, D=12, G=2,
             L=10, P=1, CentreType=0, UseG901=True, Header='', Footer='M2')
FIRST_TEXTS = dict(toolD='6.35', D='12', P='1', L='10', CX='0', CY='0', CZ='0', SA='0')

with open(os.path.join(HERE, '..', '..', 'support', 'first_start_program.h')) as f:
    header = f.read()
count = int(re.search(r'std::array<std::string_view, (\d+)> kFirstStartProgram', header).group(1))
hand = re.findall(r'^    "([^"\\]*)",$', header, re.M)
assert len(hand) == count, 'the first start is not one plain string literal a line'
assert program(FIRST, 0, FIRST_TEXTS) == hand, 'first start differs'

# The first start with a pitch of 1.25, everything read and quoted with a decimal comma.
write('first_start_comma.txt',
      program(dict(FIRST, P=1.25), 0, dict(FIRST_TEXTS, toolD='6,35', P='1,25')))

# One start in the notation C-P1 with G90.1/G91.1, a header and a footer.
write('header_cp1.txt',
      program(dict(toolD=6, toolL=12, toolL1=2, F=100, CX=10, CY=20, CZ=0, SA=10, N=1, D=12, G=1,
                   L=10, P=1.5, CentreType=1, UseG901=True, Header='M3 S10000', Footer='M30'),
              0, dict(toolD='6', D='12', P='1.5', L='10', CX='10', CY='20', CZ='0', SA='10')))

# Two starts, medium fit, C-P1; the start angle -335 is brought to 25 and quoted as 25.
write('two_starts_medium_fit.txt',
      program(dict(toolD=8, toolL=12, toolL1=1.5, F=100, CX=5, CY=-5, CZ=1, SA=25, N=2, D=16, G=2,
                   L=10, P=3, CentreType=1, UseG901=True, Header='M3 S10000', Footer='M30'),
              2, dict(toolD='8', D='16', P='3', L='10', CX='5', CY='-5', CZ='1', SA='25')))

# No starts: the run stops after the clearance move.
write('zero_starts_stopped.txt',
      ['(External Thread, 0 Start)'] + program(FIRST, 0, FIRST_TEXTS)[1:10])

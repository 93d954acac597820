// Writes the first day of every lunar month from 1901-02-19 to 2050-01-23 as
// the calendar package lunar-javascript gives it (a port of the 寿星 calendar
// with the historical corrections of the published almanacs), one line per
// month: YYYY-MM-DD<TAB>lunar year<TAB>month<TAB>1 if leap else 0.
'use strict';
const { Solar } = require('lunar-javascript');

const pad = (n) => String(n).padStart(2, '0');
const lines = [];
const last = Date.UTC(2050, 0, 23);  // the first day after lunar year 2049
for (let t = Date.UTC(1901, 1, 19); t <= last; t += 86400000) {
  const d = new Date(t);
  const lunar = Solar.fromYmd(d.getUTCFullYear(), d.getUTCMonth() + 1, d.getUTCDate()).getLunar();
  if (lunar.getDay() !== 1) continue;
  const month = lunar.getMonth();
  lines.push(`${d.getUTCFullYear()}-${pad(d.getUTCMonth() + 1)}-${pad(d.getUTCDate())}\t${lunar.getYear()}\t` +
             `${Math.abs(month)}\t${month < 0 ? 1 : 0}`);
}
process.stdout.write(lines.join('\n') + '\n');

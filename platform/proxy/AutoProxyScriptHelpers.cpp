// The standard helper functions of proxy auto-configuration scripts, written
// in JavaScript for the script engine. The text evaluates to one function that
// takes the engine's native services and the global object and defines the
// helpers on it. Only these natives reach outside the script's heap:
// isResolvable, resolve, myIpAddress, isInNet (name resolution through the
// caller's callbacks), alert (a log line) and now (the clock).

namespace platform::detail
{
extern const char kAutoProxyHelperScript[];
const char kAutoProxyHelperScript[] = R"js((function (native, global) {
'use strict';
var DAYS = ['SUN', 'MON', 'TUE', 'WED', 'THU', 'FRI', 'SAT'];
var MONTHS = ['JAN', 'FEB', 'MAR', 'APR', 'MAY', 'JUN', 'JUL', 'AUG', 'SEP', 'OCT', 'NOV', 'DEC'];

function inRange(value, low, high) {
    return low <= high ? (low <= value && value <= high) : (value >= low || value <= high);
}
function lastIsGmt(args, count) {
    return count > 0 && String(args[count - 1]).toUpperCase() === 'GMT';
}
function now() {
    return new Date(native.now());
}

global.isPlainHostName = function (host) {
    return String(host).indexOf('.') < 0;
};
global.dnsDomainIs = function (host, domain) {
    host = String(host);
    domain = String(domain);
    return host.length >= domain.length && host.substring(host.length - domain.length) === domain;
};
global.localHostOrDomainIs = function (host, hostdom) {
    host = String(host);
    hostdom = String(hostdom);
    return host === hostdom || hostdom.lastIndexOf(host + '.', 0) === 0;
};
global.isResolvable = function (host) {
    return native.isResolvable(String(host));
};
global.dnsResolve = function (host) {
    return native.resolve(String(host));
};
global.myIpAddress = function () {
    var address = native.myIpAddress();
    return address === null ? '127.0.0.1' : address;
};
global.isInNet = function (host, pattern, mask) {
    return native.isInNet(String(host), String(pattern), String(mask));
};
global.dnsDomainLevels = function (host) {
    return String(host).split('.').length - 1;
};
// '*' matches any run of characters, '?' any one character; everything else
// stands for itself. Linear backtracking, no regular expressions.
global.shExpMatch = function (text, pattern) {
    text = String(text);
    pattern = String(pattern);
    var i = 0, j = 0, star = -1, mark = 0;
    while (i < text.length) {
        if (j < pattern.length && pattern.charAt(j) === '*') {
            star = j++;
            mark = i;
        } else if (j < pattern.length && (pattern.charAt(j) === '?' || pattern.charAt(j) === text.charAt(i))) {
            i++;
            j++;
        } else if (star >= 0) {
            j = star + 1;
            i = ++mark;
        } else {
            return false;
        }
    }
    while (j < pattern.length && pattern.charAt(j) === '*')
        j++;
    return j === pattern.length;
};
global.weekdayRange = function () {
    var count = arguments.length, gmt = lastIsGmt(arguments, count);
    if (gmt)
        count--;
    if (count < 1 || count > 2)
        return false;
    var first = DAYS.indexOf(String(arguments[0]).toUpperCase());
    var last = count === 2 ? DAYS.indexOf(String(arguments[1]).toUpperCase()) : first;
    if (first < 0 || last < 0)
        return false;
    var date = now();
    return inRange(gmt ? date.getUTCDay() : date.getDay(), first, last);
};
// Each argument is a day of the month (below 32), a month name or a year; one
// value, or two halves naming the same fields (day, month, year, day and
// month, month and year, or all three) that bound a range.
global.dateRange = function () {
    var count = arguments.length, gmt = lastIsGmt(arguments, count);
    if (gmt)
        count--;
    if (count !== 1 && count !== 2 && count !== 4 && count !== 6)
        return false;
    var items = [];
    for (var i = 0; i < count; i++) {
        var month = MONTHS.indexOf(String(arguments[i]).toUpperCase());
        if (month >= 0) {
            items.push({ kind: 'M', value: month });
            continue;
        }
        var number = parseInt(arguments[i], 10);
        if (isNaN(number))
            return false;
        items.push(number < 32 ? { kind: 'D', value: number } : { kind: 'Y', value: number });
    }
    var date = now();
    var current = {
        D: gmt ? date.getUTCDate() : date.getDate(),
        M: gmt ? date.getUTCMonth() : date.getMonth(),
        Y: gmt ? date.getUTCFullYear() : date.getFullYear()
    };
    if (count === 1)
        return current[items[0].kind] === items[0].value;
    var half = count / 2, kinds = '', low = {}, high = {};
    for (i = 0; i < half; i++) {
        if (items[i].kind !== items[i + half].kind)
            return false;
        kinds += items[i].kind;
        low[items[i].kind] = items[i].value;
        high[items[i].kind] = items[i + half].value;
    }
    if (['D', 'M', 'Y', 'DM', 'MY', 'DMY'].indexOf(kinds) < 0)
        return false;
    function key(values) {
        var k = 0;
        if (kinds.indexOf('Y') >= 0)
            k = values.Y;
        if (kinds.indexOf('M') >= 0)
            k = k * 12 + values.M;
        if (kinds.indexOf('D') >= 0)
            k = k * 32 + values.D;
        return k;
    }
    var from = key(low), to = key(high), today = key(current);
    if (kinds.indexOf('Y') >= 0)
        return from <= today && today <= to;
    return inRange(today, from, to);
};
// timeRange(hour), (hour1, hour2) with both hours whole, (h1, m1, h2, m2) with
// both minutes whole, or (h1, m1, s1, h2, m2, s2); a range may wrap past midnight.
global.timeRange = function () {
    var count = arguments.length, gmt = lastIsGmt(arguments, count);
    if (gmt)
        count--;
    var v = [];
    for (var i = 0; i < count; i++) {
        var number = parseInt(arguments[i], 10);
        if (isNaN(number))
            return false;
        v.push(number);
    }
    var date = now();
    var hour = gmt ? date.getUTCHours() : date.getHours();
    var second = hour * 3600 + (gmt ? date.getUTCMinutes() : date.getMinutes()) * 60 +
        (gmt ? date.getUTCSeconds() : date.getSeconds());
    if (count === 1)
        return hour === v[0];
    if (count === 2)
        return inRange(second, v[0] * 3600, v[1] * 3600 + 3599);
    if (count === 4)
        return inRange(second, v[0] * 3600 + v[1] * 60, v[2] * 3600 + v[3] * 60 + 59);
    if (count === 6)
        return inRange(second, v[0] * 3600 + v[1] * 60 + v[2], v[3] * 3600 + v[4] * 60 + v[5]);
    return false;
};
global.alert = function (message) {
    native.alert(String(message));
};
delete global.Duktape;
}))js";
}

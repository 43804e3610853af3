// SPDX-License-Identifier: GPL-3.0-or-later
// Finding and replacing within lines: what each option matches, and what a replacement makes.
#include "editor/textfind.h"

#include <QtTest>

namespace {

// "start+length" of each match.
QString Spans(const QList<TextFind::Match>& matches) {
    // "" when there is no match, so a row expecting nothing compares against "".
    QStringList out;
    for (const TextFind::Match& m : matches)
        out << QStringLiteral("%1+%2").arg(m.Start).arg(m.Length);
    return out.join(QLatin1Char(' '));
}

} // namespace

class TestTextFind : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the search text, its options, a line and the "start+length" of every match
    // expected.
    void options_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<bool>("regex");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("spans");
        QTest::newRow("plain, any case")
            << "for" << false << false << false << "FOR b0 = 1: For: before"
            << "0+3 12+3 19+3";
        QTest::newRow("plain, match case")
            << "For" << true << false << false << "FOR b0 = 1: For: before"
            << "12+3";
        QTest::newRow("whole word") << "for" << false << true << false << "FOR b0 = 1: For: before"
                                    << "0+3 12+3";
        QTest::newRow("digits and _ join a word")
            << "b0" << false << true << false << "b0 b01 _b0 b0_ (b0)"
            << "0+2 16+2";
        QTest::newRow("a word that starts with a sign")
            << "&H1F" << false << true << false << "x=&H1F+&H1FF"
            << "2+4";
        QTest::newRow("accented letters are letters")
            << QString::fromUtf8("ação") << false << true << false
            << QString::fromUtf8("AÇÃO açãox ação") << "0+4 11+4";
        QTest::newRow("signs are plain text without regex")
            << "a.b*" << false << false << false << "axb a.b* a.bbb"
            << "4+4";
        QTest::newRow("regex") << "b[0-9]+" << false << false << true << "b1 + B22 - bx"
                               << "0+2 5+3";
        QTest::newRow("regex, whole word") << "b[0-9]" << false << true << true << "b1 b22 b3"
                                           << "0+2 7+2";
        QTest::newRow("regex alternatives in a whole word")
            << "if|then" << false << true << true << "if x then endif"
            << "0+2 5+4";
        QTest::newRow("empty matches are none") << "x*" << false << false << true << "ab xx c"
                                                << "3+2";
        QTest::newRow("an anchor alone finds nothing") << "^" << false << false << true << "abc"
                                                       << "";
        QTest::newRow("matches do not overlap") << "aa" << false << false << false << "aaaaa"
                                                << "0+2 2+2";
        QTest::newRow("invalid regex finds nothing") << "b(" << false << false << true << "b( b("
                                                     << "";
        QTest::newRow("empty text finds nothing") << "" << false << false << false << "abc"
                                                  << "";
    }
    void options() {
        QFETCH(QString, text);
        QFETCH(bool, matchCase);
        QFETCH(bool, wholeWord);
        QFETCH(bool, regex);
        QFETCH(QString, line);
        QFETCH(QString, spans);
        const QRegularExpression re = TextFind::Pattern({text, matchCase, wholeWord, regex});
        QCOMPARE(Spans(TextFind::MatchesIn(line, re)), spans);
        // The search in either direction meets the same matches.
        const QList<TextFind::Match> all = TextFind::MatchesIn(line, re);
        // A pattern that finds nothing must find nothing either way, even when starting past the
        // end of the line.
        if (all.isEmpty()) {
            QVERIFY(!TextFind::FirstFrom(line, re, 0));
            QVERIFY(!TextFind::LastBefore(line, re, int(line.size()) + 1));
            return;
        }
        // Searching from the end of the first match gives the second, and searching back from the
        // start of the last gives the one before it; a match starting at that index does not count
        // as before it.
        QCOMPARE(TextFind::FirstFrom(line, re, all.first().Start + all.first().Length),
                 all.size() > 1 ? std::optional(all[1]) : std::nullopt);
        QCOMPARE(TextFind::LastBefore(line, re, all.last().Start),
                 all.size() > 1 ? std::optional(all[all.size() - 2]) : std::nullopt);
        QCOMPARE(TextFind::MatchAt(line, re, all.last().Start), std::optional(all.last()));
    }

    void invalidRegexSaysWhy() {
        const QRegularExpression re = TextFind::Pattern({QStringLiteral("b("), false, false, true});
        // Pattern gives back the invalid expression instead of failing, so its error string can be
        // shown.
        QVERIFY(!re.isValid());
        QVERIFY(!re.errorString().isEmpty());
        // Default options, with empty search text, also give an invalid pattern, as the "empty
        // text finds nothing" row expects.
        QVERIFY(!TextFind::Pattern({}).isValid());
    }

    void replace_data() {
        // matchCase is not a column; replace always searches with case ignored.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<bool>("regex");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("count");
        QTest::newRow("plain") << "b1" << false << false << "w1"
                               << "b1+b12"
                               << "w1+w12" << 2;
        QTest::newRow("plain, whole word") << "b1" << true << false << "w1"
                                           << "b1+b12"
                                           << "w1+b12" << 1;
        // Without regex the replacement is put in as written, backslashes and all.
        QTest::newRow("backslashes are plain without regex") << "x" << false << false << "\\1\\\\"
                                                             << "x"
                                                             << "\\1\\\\" << 1;
        // \2 is the second group and \0 the whole match, so "b45" becomes "w45<b45>".
        QTest::newRow("groups") << "(b)([0-9]+)" << false << true << "w\\2<\\0>"
                                << "b3 + b45"
                                << "w3<b3> + w45<b45>" << 2;
        // "\\" gives one backslash, and \5 names a group the pattern lacks, which puts in nothing.
        QTest::newRow("a backslash and an unused group") << "b" << false << true << "\\\\\\5"
                                                         << "ab"
                                                         << "a\\" << 1;
        // The lookbehind sees the ':' before the second x, so matching runs over the whole line;
        // the first x has nothing before it.
        QTest::newRow("lookbehind sees the line") << "(?<=:)x" << false << true << "y"
                                                  << "x:x"
                                                  << "x:y" << 1;
        // "z*" also matches empty at other places, but only "zz" is replaced and counted.
        QTest::newRow("empty matches are left") << "z*" << false << true << "-"
                                                << "azzb"
                                                << "a-b" << 1;
        QTest::newRow("no match: the line as it was") << "q" << false << false << "-"
                                                      << "abc"
                                                      << "abc" << 0;
        QTest::newRow("replacing with nothing") << "rem" << false << false << ""
                                                << "rem x rem"
                                                << " x " << 2;
    }
    void replace() {
        QFETCH(QString, text);
        QFETCH(bool, wholeWord);
        QFETCH(bool, regex);
        QFETCH(QString, replacement);
        QFETCH(QString, line);
        QFETCH(QString, result);
        QFETCH(int, count);
        const QRegularExpression re = TextFind::Pattern({text, false, wholeWord, regex});
        // Starting at -1 makes the "no match" row show that ReplacedLine sets the count to 0
        // rather than leaving it untouched.
        int n = -1;
        QCOMPARE(TextFind::ReplacedLine(line, re, replacement, regex, &n), result);
        QCOMPARE(n, count);
    }
};

// Creates a core application only, with no GUI.
QTEST_GUILESS_MAIN(TestTextFind)
#include "tst_textfind.moc"

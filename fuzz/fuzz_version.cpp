// SPDX-License-Identifier: GPL-3.0-or-later
// The version comparison of the update check, in each of its three formats (the first input
// byte picks one): the local and the page's version are the two lines of the rest. A version
// is never newer than itself, and of two versions at most one is newer than the other.
#include "fuzzsupport.h"

#include "upgrade/updatepage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Fuzz::App();
    const UpdatePage::VersionFormat format = data[0] % 3 == 0 ? UpdatePage::VersionFormat::Standard
                                             : data[0] % 3 == 1 ? UpdatePage::VersionFormat::String
                                                                : UpdatePage::VersionFormat::Number;
    const QString text = QString::fromLatin1(Fuzz::Bytes(data + 1, size - 1));
    const qsizetype cut = text.indexOf(QLatin1Char('\n'));
    const QString local = cut < 0 ? text : text.left(cut);
    const QString web = cut < 0 ? QString() : text.mid(cut + 1);

    Fuzz::Require(!UpdatePage::IsNewer(local, local, format), "a version is not newer than itself");
    Fuzz::Require(!UpdatePage::IsNewer(web, web, format), "a version is not newer than itself");
    Fuzz::Require(
        !(UpdatePage::IsNewer(local, web, format) && UpdatePage::IsNewer(web, local, format)),
        "at most one of two versions is newer");
    return 0;
}

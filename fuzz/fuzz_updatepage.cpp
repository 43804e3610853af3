// SPDX-License-Identifier: GPL-3.0-or-later
// The update information page as the update check reads it: its entries, the version test
// against the program's own, the name the package would be saved under (never a folder or a
// way out of the download folder) and the package address.
#include "fuzzsupport.h"

#include "upgrade/updatepage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::App();
    const QStringList lines = UpdatePage::Lines(Fuzz::Bytes(data, size));
    const UpdatePage::Entries e = UpdatePage::Parse(lines);
    for (auto format : {UpdatePage::VersionFormat::Standard, UpdatePage::VersionFormat::String,
                        UpdatePage::VersionFormat::Number})
        UpdatePage::IsNewer(QStringLiteral(VORTAN_VERSION), e.Version, format);

    for (const QString& name : {e.ClientFileName, e.Download}) {
        const QString plain = UpdatePage::PlainFileName(name);
        Fuzz::Require(!plain.contains(QLatin1Char('/')) && !plain.contains(QLatin1Char('\\')),
                      "saved name has no folder");
        Fuzz::Require(plain != QLatin1String(".") && plain != QLatin1String(".."),
                      "saved name is a file");
    }
    for (const QString& address : {e.Download, e.Redirection})
        UpdatePage::NormaliseUrl(address);
    return 0;
}

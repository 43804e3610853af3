// SPDX-License-Identifier: GPL-3.0-or-later
// The help file reader's IDE side: whatever vortan-help writes (a damaged file can make it write
// anything before it dies) is either refused or gives an archive the viewer can query. A loaded
// archive lists only files it holds, and its context map, default topic and index name only
// paths inside it.
#include "fuzzsupport.h"

#include "help/chmhelpfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::App();
    ChmHelpFile f;
    const bool loaded = f.Load(Fuzz::Bytes(data, size));
    Fuzz::Require(loaded == f.IsOpen(), "open state follows the load");
    if (!loaded) {
        Fuzz::Require(f.Files().isEmpty(), "a refused stream leaves nothing");
        return 0;
    }
    for (const QString& file : f.Files())
        Fuzz::Require(f.Exists(file), "a listed file exists");
    for (quint32 context : {0u, 1u, 101u, 0xFFFFFFFFu}) {
        const QString topic = f.TopicOfContext(context);
        Fuzz::Require(topic.isEmpty() || topic.startsWith(QLatin1Char('/')), "context topic path");
    }
    const QString start = f.DefaultTopic();
    Fuzz::Require(start.isEmpty() || start.startsWith(QLatin1Char('/')), "default topic path");
    for (const ChmHelpFile::IndexEntry& e : f.Index()) {
        Fuzz::Require(!e.Name.isEmpty(), "index names");
        Fuzz::Require(ChmHelpFile::CleanPath(e.Local) == e.Local, "index paths are clean");
        f.Read(e.Local);
    }
    return 0;
}

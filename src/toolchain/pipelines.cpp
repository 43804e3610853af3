#include "toolchain/pipelines.h"

#include "toolchain/avrbasicbuild.h"
#include "toolchain/buildhost.h"
#include "toolchain/cbuild.h"
#include "toolchain/vt1build.h"

namespace Pipelines {

void Build(BuildHost& host, ToolRunner& runner, const QString& dirPrograma, bool debugMode,
           MemoryImages& images) {
    if (IsVt1(host.TargetBoard()))
        Vt1Build::Run(host, runner, dirPrograma);
    else if (host.LanguageIsBasic())
        AvrBasicBuild::Run(host, runner, dirPrograma, debugMode, images);
    else
        CBuild::Run(host, runner, dirPrograma, debugMode, images);
}

} // namespace Pipelines

#pragma once

class BuildHost;
class ToolRunner;
class QString;
struct MemoryImages;

namespace Pipelines {

// Builds the host's source with the pipeline of its target: the VT1 build for the VT1
// boards, the AVR BASIC or C build (filling `images`) for the AVR boards, as the language
// says. Throws what the pipeline throws.
void Build(BuildHost& host, ToolRunner& runner, const QString& dirPrograma, bool debugMode,
           MemoryImages& images);

} // namespace Pipelines

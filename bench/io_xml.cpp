// Cost of reading a level file through the XML reader, as the loader does at level start.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/io/xml_reader.h"

namespace {

std::string levelFile(int elements) {
    std::string text = "<?xml version=\"1.0\"?>\n<level>\n";
    for (int i = 0; i < elements; ++i) {
        // Only the id differs between elements, so the text grows almost linearly with the count.
        text += "    <o type=\"ENEMY_COP\" id=\"" + std::to_string(i) +
                "\" x=\"1234.5\" y=\"678\" path=\"PINK1\" movementmode=\"3\" say=\"HELLO XXX THERE\"/>\n";
    }
    text += "</level>\n";
    return text;
}

void BM_ReadLevel(benchmark::State& state) {
    const std::string text = levelFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Reading moves through the document to its end, so each pass needs a new reader, and the
        // cost of opening the text is part of the figure.
        rk::XmlReader reader;
        reader.openText(text);
        std::size_t found = 0;
        while (reader.read()) found += reader.attribute("type").size() + reader.attribute("id").size();
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    // Items are the <o> elements alone; the enclosing <level> is read too but not counted.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadLevel)->Arg(100)->Arg(2000);

}  // namespace

// Saving and loading the settings file with the full catalogue, and loading a language file.
#include "support/HeadlessGame.h"

#include "session/GameSession.h"
#include "text/LanguageFile.h"

#include <benchmark/benchmark.h>

namespace {

// The session is built from the game's engine, so game must stay declared first: members are made
// in this order and destroyed in reverse. The catalogue is built in the constructor because
// levelCount dereferences it and both of its lists.
struct CatalogueRig {
    testing_support::HeadlessGame game;
    game::GameSession session{game.engine().resources(), game.engine().device()};
    CatalogueRig() {
        session.buildCatalogue();
        session.choices.dual.file = "d1";
    }
    size_t levelCount() const {
        const auto& l = *session.catalogue;
        return l.DualLevels->size() + l.SingleLevels->size();
    }
};

void save(benchmark::State& state) {
    CatalogueRig rig;
    for (auto _ : state) rig.session.saveSettings();
    state.counters["levels"] = static_cast<double>(rig.levelCount());
}
BENCHMARK(save)->Name("settings/save")->Unit(benchmark::kMicrosecond);

void load(benchmark::State& state) {
    CatalogueRig rig;
    // One save before the clock starts gives the loads a settings file written from this same
    // catalogue.
    rig.session.saveSettings();
    for (auto _ : state) rig.session.loadSettings();
    state.counters["levels"] = static_cast<double>(rig.levelCount());
}
BENCHMARK(load)->Name("settings/load")->Unit(benchmark::kMicrosecond);

void languageFile(benchmark::State& state) {
    testing_support::HeadlessGame game(scene::Resources::defaultRoot(), "Russian");
    for (auto _ : state) {
        // A new object per iteration keeps the strings held by the last one from being reused.
        // Construction, the lookup and destruction are all timed.
        text::Localization strings(game.engine().resources(), game.engine().device());
        benchmark::DoNotOptimize(strings.get("rulesPart1"));
    }
}
BENCHMARK(languageFile)->Name("strings/load-language")->Unit(benchmark::kMicrosecond);

} // namespace

namespace {

// A language file of `entries` entries with `attributes` attributes each; hostile sizes once froze
// the game on its first text.
std::string largeLanguageFile(int entries, int attributes) {
    std::string extra;
    // The names are numbered, so none repeats within an entry. The same run of attributes goes
    // into each entry, so the text grows with entries times attributes.
    for (int i = 0; i < attributes; ++i) extra += " a" + std::to_string(i) + "=\"\"";
    std::string xml = "<r>\n";
    for (int i = 0; i < entries; ++i)
        xml += "<s name=\"k" + std::to_string(i) + "\"" + extra + ">text " + std::to_string(i) + "</s>\n";
    return xml + "</r>";
}

void largeLanguageFileBench(benchmark::State& state) {
    const std::string xml =
        largeLanguageFile(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) benchmark::DoNotOptimize(text::LanguageFile::read(xml));
    state.counters["bytes"] = static_cast<double>(xml.size());
}
// The arguments are entries, then attributes: one run has 100,000 plain entries, the other a
// single entry with 100,000 attributes, so slow growth in either direction shows separately.
BENCHMARK(largeLanguageFileBench)
    ->Name("strings/large-file")
    ->Args({100000, 0})
    ->Args({1, 100000})
    ->Unit(benchmark::kMillisecond);

} // namespace

/*
 * Three-way merges that work out what to store when two copies of the game save to the same file.
 * Counts and choices are compared with `base` to find what this copy changed, while solved flags
 * and best times need no `base`, because joining them twice gives the same result. mergeSettings
 * takes the catalogue from mergeCatalogue and then decides each choice on its own; mergeRecords
 * works separately on the play counts. The public functions build their result in a copy and leave
 * their inputs as they were.
 */
#include "state/SaveMerge.h"

#include <algorithm>
#include <climits>
#include <string_view>
#include <unordered_map>

namespace GameSettings {
namespace {

// With 7 stored, 5 here and 3 at the last sync, this copy added 2 and the result is 9. A count
// that fell below `base` adds nothing, and a negative stored count is taken as 0.
int addedTo(int stored, int mine, int base) {
    // Widened before the subtraction, since a negative `base` could push the difference past the
    // range of int.
    const long long added = std::max(0LL, static_cast<long long>(mine) - base);
    return static_cast<int>(std::min<long long>(INT_MAX, std::max(0, stored) + added));
}

// Times of zero or less are no times.
std::optional<int> lowerTime(std::optional<int> a, std::optional<int> b) {
    const int x = a.value_or(0), y = b.value_or(0);
    if (x > 0 && y > 0) return std::min(x, y);
    if (x > 0) return x;
    if (y > 0) return y;
    return std::nullopt;
}

// The best time needs no `base`: taking the lower one again changes nothing, whereas adding the
// full counts again would count the same games twice.
LevelRecord mergeRecord(const LevelRecord& base, const LevelRecord& mine, const LevelRecord& stored) {
    LevelRecord out;
    out.started = addedTo(stored.started, mine.started, base.started);
    out.won = addedTo(stored.won, mine.won, base.won);
    out.lost = addedTo(stored.lost, mine.lost, base.lost);
    out.bestTime = lowerTime(mine.bestTime, stored.bestTime);
    return out;
}

// Marks as solved the entries this copy has and collects the stored ones it lacks. `listed` never
// gains an entry, so the positions that choices refer to stay valid.
template <class Entry>
void mergeList(std::optional<std::vector<Entry>>& listed, std::vector<Entry>& unlisted,
               const std::optional<std::vector<Entry>>& storedListed,
               const std::vector<Entry>& storedUnlisted) {
    // The keys are views of the entries' own file names, so neither list may grow or be reordered
    // while the map is in use. emplace keeps the first entry for a name, so a listed one goes
    // before an unlisted one of the same name.
    std::unordered_map<std::string_view, Entry*> mine;
    if (listed)
        for (Entry& e : *listed) mine.emplace(e.fileName, &e);
    for (Entry& e : unlisted) mine.emplace(e.fileName, &e);
    std::vector<Entry> added;
    auto take = [&](const Entry& s) {
        if (auto it = mine.find(s.fileName); it != mine.end()) {
            it->second->solved = it->second->solved || s.solved;
            return;
        }
        added.push_back(s);
    };
    if (storedListed)
        for (const Entry& s : *storedListed) take(s);
    for (const Entry& s : storedUnlisted) take(s);
    // Appended only now: `mine` points into `unlisted`.
    for (Entry& e : added) {
        // A name can be in both stored lists and so come up twice in `added`; the second one then
        // only passes on its solved flag.
        const auto same = std::find_if(unlisted.begin(), unlisted.end(),
                                       [&](const Entry& u) { return u.fileName == e.fileName; });
        if (same == unlisted.end())
            unlisted.push_back(std::move(e));
        else
            same->solved = same->solved || e.solved;
    }
}

// The level a choice names in this copy's list: its file, else the entry at its number. A game with no
// file has no file name in its choice until the carousel shows that level, which is no change.
std::optional<std::string> namedLevel(const std::optional<levels::MahjongLevels::List>* list,
                                      const LevelChoice& choice) {
    if (choice.file) return choice.file;
    if (list && *list && choice.number >= 0 && static_cast<std::size_t>(choice.number) < (*list)->size())
        return (**list)[static_cast<std::size_t>(choice.number)].fileName;
    return std::nullopt;
}

// In a list of d1 and d2, number 1 without a file equals a choice with file d2. If only one side
// names a level they differ; bare numbers are compared only when neither does.
bool sameLevel(const std::optional<levels::MahjongLevels::List>* list, const LevelChoice& a,
               const LevelChoice& b) {
    const auto namedA = namedLevel(list, a), namedB = namedLevel(list, b);
    return namedA || namedB ? namedA == namedB : a.number == b.number;
}

} // namespace

PlayRecords mergeRecords(const PlayRecords& base, const PlayRecords& mine, const PlayRecords& stored) {
    // Starting from the stored records keeps the levels this copy has never seen.
    PlayRecords out = stored;
    for (const auto& [mode, levels] : mine.modes())
        for (const auto& [file, record] : levels)
            out.at(mode, file) = mergeRecord(base.get(mode, file), record, stored.get(mode, file));
    // Entries only the file knows keep their counts; their times are checked all the same.
    for (const auto& [mode, levels] : stored.modes())
        for (const auto& [file, record] : levels)
            if (mine.modes().count(mode) == 0 || mine.modes().at(mode).count(file) == 0)
                out.at(mode, file).bestTime = lowerTime(record.bestTime, std::nullopt);
    return out;
}

levels::MahjongLevels mergeCatalogue(const levels::MahjongLevels& mine, const levels::MahjongLevels& stored) {
    // mergeList changes this copy in place, so `mine` keeps its flags and lists.
    levels::MahjongLevels out = mine;
    mergeList(out.DualLevels, out.UnlistedDual, stored.DualLevels, stored.UnlistedDual);
    mergeList(out.SingleLevels, out.UnlistedSingle, stored.SingleLevels, stored.UnlistedSingle);
    return out;
}

FormattedSetting mergeSettings(const std::optional<FormattedSetting>& base, const FormattedSetting& mine,
                               const FormattedSetting& stored) {
    // This also covers a stored record without a catalogue: neither branch below runs and this
    // copy's own stays.
    FormattedSetting out = mine;
    if (mine.levels && stored.levels)
        out.levels = std::make_shared<levels::MahjongLevels>(mergeCatalogue(*mine.levels, *stored.levels));
    else if (!mine.levels)
        out.levels = stored.levels;
    // Without a file read or written, this copy started from the choices a game has before any file:
    // those a session starts with.
    static const PlayerChoices kNoFile;
    const PlayerChoices& now = mine.choices;
    const PlayerChoices& then = base ? base->choices : kNoFile;
    const auto listOf = [&](Mode mode) { return mine.levels ? &mine.levels->listOf(mode) : nullptr; };
    // A choice is replaced whole, number and file name together, so the two still belong to each
    // other. One that was changed and then changed back counts as unchanged and gives way to the
    // stored one.
    if (sameLevel(listOf(Mode::DoubleSided), now.dual, then.dual)) out.choices.dual = stored.choices.dual;
    if (sameLevel(listOf(Mode::SingleSided), now.single, then.single))
        out.choices.single = stored.choices.single;
    if (now.mode == then.mode) out.choices.mode = stored.choices.mode;
    if (now.skin == then.skin) out.choices.skin = stored.choices.skin;
    return out;
}

} // namespace GameSettings

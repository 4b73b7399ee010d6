#pragma once
#include "core/Component.h"
#include "core/Ref.h"
#include "sound_language/Localization.h"
#include "ui/Label.h"

#include <string>
#include <string_view>
#include <vector>

namespace rd {

// Next to a text label: holds its appearance per language (0 Korean, 1 English) and switches the
// label to the current language by itself, at the latest one frame after it changes.
class LocalizationManager : public Component {
public:
    enum class eLanguage : int { Korean = 0, English = 1 };

    // The language last applied; -1 = none yet.
    int localLanguage = -1;
    // Entry k: the label in language k.
    std::vector<Localization> LocalizationList;
    Ref<Label> label;
    // Whether the per-frame check runs.
    bool isAuto = true;

    // Gives the label everything of entry num, its fixed text included.
    void GetLanguage(int num);
    // Shows str with the font settings of entry num, and records num as applied.
    void GetLanguageString(int num, const std::string& str);

protected:
    void Awake() override;
    void Update() override;

private:
    const Localization* Entry(int num) const;
    void Apply(const Localization& entry, std::string_view text);
};

} // namespace rd

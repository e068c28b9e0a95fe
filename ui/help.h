#pragma once
// The rules screen's texts, filled once when the screen is first shown. Showing and hiding it is
// the main menu's.
#include "scene/Api.h"

class help : public scene::Component {
  public:
    void setup() override;

  private:
    scene::TextLabel* helpHeader = nullptr;
    scene::TextLabel* helpText1 = nullptr;
    scene::TextLabel* helpText2 = nullptr;
};

#pragma once
// A scene component without behaviour: scenes may hold it, it changes nothing.
#include "scene/Api.h"

class Localisation : public scene::Component {
  public:
    void setup() override {}
    void update() override {}
};

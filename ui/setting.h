#pragma once
// A scene component without steps: scenes may hold it, it changes nothing.
#include "scene/Api.h"

class setting : public scene::Component {
  public:
    bool hasFrameStep() const override { return false; }
};

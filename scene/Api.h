#pragma once
// The engine as the game code sees it: components with their context (Component.h), objects, the
// engine parts and their services. There are no free calls on a process-wide engine: a component
// asks its own context (find, instantiate, destroy, input, deltaTime...), other code is handed
// the engine it works on.
#include "scene/Animation.h"
#include "scene/AudioSource.h"
#include "scene/Camera.h"
#include "scene/Collider.h"
#include "scene/Component.h"
#include "scene/ComponentConfig.h"
#include "scene/Engine.h"
#include "scene/GameObject.h"
#include "scene/Light.h"
#include "scene/Log.h"
#include "scene/MeshRenderer.h"
#include "scene/Random.h"
#include "scene/Template.h"
#include "scene/TextLabel.h"

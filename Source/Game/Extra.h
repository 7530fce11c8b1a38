#pragma once
// The bonus item: a small coin that flies through the field, bounces off
// everything without harming it, gives points when it runs into the paddle and is
// lost in a loose zone. While any is in flight the level is not finished.

#include "Entity.h"

class Extra : public MoveableEntity {
public:
    Extra() = default;
};

#pragma once
// The OpenGL state every front end establishes for the game: the game core draws
// on the assumption that it is in force (the water's passes even restore the cull
// face to the back faces set here).

// Viewport over the whole drawable and a 45 degree perspective from 0.1 to 500
// world units; leaves the model-view matrix selected.
void SetUpProjection(int width, int height);

// Back-face culling, depth test, normalised normals and the clear colour.
void SetUpFixedState();

"""Writes the seed corpus of the model cache fuzz target: a few sound cache files
in the game's format (little-endian 32-bit counts, floats and indices, then the
material ranges with their texture paths), from which the fuzzer derives
truncated, inconsistent and hostile ones."""

import os
import struct
import sys


def cache_file(positions, normals, tex_coords, indices, sub_meshes):
    """sub_meshes: (first face, texture path) pairs, the terminator included."""
    data = b""
    for values, kind in ((positions, "f"), (normals, "f"), (tex_coords, "f"), (indices, "I")):
        data += struct.pack(f"<I{len(values)}{kind}", len(values), *values)
    data += struct.pack("<I", len(sub_meshes))
    for first_face, path in sub_meshes:
        encoded = path.encode()
        data += struct.pack("<iI", first_face, len(encoded)) + encoded
    return data


def triangles(count):
    positions = [float(i % 7) for i in range(9 * count)]
    normals = [0.0, 0.0, 1.0] * 3 * count
    tex_coords = [0.5] * 6 * count
    return positions, normals, tex_coords, list(range(3 * count))


SEEDS = {
    "empty_model": cache_file([], [], [], [], [(0, "")]),
    "one_untextured_triangle": cache_file(*triangles(1), [(0, ""), (1, "")]),
    "two_textured_materials": cache_file(*triangles(2), [(0, "Model/t.tga"), (1, "Model/u.tga"), (2, "")]),
    "shared_texture_and_empty_range": cache_file(
        *triangles(3), [(0, "Model/t.tga"), (1, "Model/t.tga"), (1, ""), (3, "")]),
}


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as seed:
            seed.write(data)


if __name__ == "__main__":
    main()

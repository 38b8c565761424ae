// The MD2 format's table of 162 unit normals, which a vertex names by its index.
#pragma once

constexpr int kMd2NormalCount = 162;
extern const float kMd2Normals[kMd2NormalCount][3];

// The application framework's services: window, keys, 2D text, pixmaps, files, strings, lists, maps.
#pragma once

// The engine: scene graph, rendering core, loading, spatial queries and effects.
#pragma once

# The SQL layer reads numbers and settings with Tesselkit's text helpers.
target_link_libraries(krx_app PUBLIC tesselkit)

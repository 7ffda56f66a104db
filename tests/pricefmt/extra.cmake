# The definition XML tests parse what they write with libxml2, which only the
# tests link.
find_package(LibXml2 REQUIRED)
target_link_libraries(test_pricefmt PRIVATE LibXml2::LibXml2)

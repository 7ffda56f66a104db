# The record text tests parse what they write with libxml2.
find_package(LibXml2 REQUIRED)
target_link_libraries(test_packages PRIVATE LibXml2::LibXml2)

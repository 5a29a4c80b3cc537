/* Created by Sarnaby: search data */
sarnabySearchData(`/de/	 Seite	.htm	de
page	English among German	e8	11sukv		en
seite	Eine	8e	11ssct
`);
